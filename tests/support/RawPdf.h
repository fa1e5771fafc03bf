#pragma once

#include "Platform/PdfEngine/ObjectsPdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writes tiny PDFs by hand for tests that need what QPdfWriter cannot make:
// rotated pages, media boxes away from the origin, crop boxes, encryption.
namespace tamberlode::testing {

struct RawPage {
    QString mediaBox = "0 0 612 792";
    QString cropBox;    // empty: none
    int rotate = 0;     // /Rotate
    QByteArray content; // the page's content stream; font /F1 is Helvetica
    int contentOf = -1; // draws the content stream of that earlier page instead
    int deflated = 0;   // times the content stream is stored compressed
    // The page's /Font entry in place of << /F1 3 0 R >>; 3 0 R is Helvetica.
    QByteArray fonts{};
};

// How each content stream of rawPdfInParts is stored.
struct RawStorage {
    int deflated = 0;          // times compressed
    bool flipLastByte = false; // of each stream: a deflated one's checksum
    qsizetype cut = 0;         // bytes cut off the end of each stream
};

// The encryption dictionary of a rawPdf; the pages are never encrypted.
enum class Encryption {
    none,
    password,              // the standard handler with a user password
    unknownRevision,       // a standard handler revision no reader knows
    aesWithoutCryptFilter, // AES named, its crypt filter missing
    identity,              // streams and strings under the Identity filter: none
};

// A PDF of the given pages, carrying `encryption`.
QByteArray rawPdf(const QList<RawPage> &pages, Encryption encryption = Encryption::none);

// A one-page PDF whose content is an array of the streams `parts`, font /F1
// Helvetica.
QByteArray rawPdfInParts(const QList<QByteArray> &parts, const RawStorage &storage);

// `content` as a stream object stored as `storage` says, `entries` added to
// its dictionary.
QByteArray streamObject(const QByteArray &content, const RawStorage &storage = {},
                        const QByteArray &entries = {});

// A content stream drawing `text` in 12 pt Helvetica with its baseline at (x, y).
QByteArray textAt(double x, double y, const QByteArray &text, int size = 12);

// How spacedTextAt sets the characters of its text apart.
struct LetterSpacing {
    double tc = 0;      // Tc, in text space units
    int tracking = 0;   // how far a TJ array sets each character apart, in thousandths of an em
    double tw = 0;      // Tw
    bool right = false; // the text ends at x rather than starts there
};

// `text` in Helvetica of `size` pt at (x, y), set apart as `spacing` says.
QByteArray spacedTextAt(double x, double y, const QByteArray &text, double size,
                        const LetterSpacing &spacing);

} // namespace tamberlode::testing
