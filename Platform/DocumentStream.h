#pragma once

#include <QtGlobal>

#include <Object.h>
#include <Stream.h>

#include <memory>

namespace tamberlode {

class ReadAllowance;

// A document's bytes in memory as poppler reads them, in every part it makes
// of them, within the document's ReadAllowance: what the allowance does not
// give reads as the end of the bytes. Reads of object syntax (the whole file,
// and the parts poppler parses objects from) count against it; the data of
// streams (fonts, images, content) only against its deadline.
class DocumentStream final : public BaseStream {
public:
    // All of `size` bytes at `bytes`, which outlive every part made of them.
    DocumentStream(const char *bytes, Goffset size, std::shared_ptr<ReadAllowance> allowance);
    ~DocumentStream() override;

    BaseStream *copy() override;
    Stream *makeSubStream(Goffset start, bool limited, Goffset length, Object &&dict) override;
    StreamKind getKind() const override { return strWeird; }
    void reset() override { m_pos = m_start; }
    int getChar() override;
    int lookChar() override;
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { reset(); }
    Goffset getPos() override { return m_pos; }
    void setPos(Goffset pos, int dir = 0) override;
    Goffset getStart() override { return m_start; }
    void moveStart(Goffset delta) override;

private:
    DocumentStream(const char *bytes, Goffset start, Goffset length, Object &&dict,
                   std::shared_ptr<ReadAllowance> allowance, bool syntax);

    bool hasGetChars() override { return true; }
    int getChars(int count, unsigned char *buffer) override;
    // How many of `want` bytes may be read now, taking more of the allowance
    // when the stream holds fewer.
    qint64 credit(qint64 want);

    const char *m_bytes; // all of them; positions count from here
    Goffset m_start;
    Goffset m_pos;
    std::shared_ptr<ReadAllowance> m_allowance;
    bool m_syntax;       // whether poppler parses objects from these bytes
    qint64 m_credit = 0; // bytes taken from the allowance and not yet read
};

} // namespace tamberlode
