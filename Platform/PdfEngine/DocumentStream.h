#pragma once

#include <QtGlobal>

#include <Object.h>
#include <Stream.h>

#include <memory>

namespace tamberlode {

class ReadDeadline;

// A document's bytes in memory as poppler reads them, in every part it makes
// of them, until the document's ReadDeadline: past it they read as ending.
class DocumentStream final : public BaseStream {
public:
    // All of `size` bytes at `bytes`, which outlive every part made of them.
    DocumentStream(const char *bytes, Goffset size, std::shared_ptr<ReadDeadline> deadline);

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
                   std::shared_ptr<ReadDeadline> deadline);

    bool hasGetChars() override { return true; }
    int getChars(int count, unsigned char *buffer) override;
    // How many of `want` bytes may be read now: the clock is read once for
    // every chunk of bytes.
    qint64 credit(qint64 want);

    const char *m_bytes; // all of them; positions count from here
    Goffset m_start;
    Goffset m_pos;
    std::shared_ptr<ReadDeadline> m_deadline;
    qint64 m_credit = 0; // bytes that may be read before the clock is read again
};

} // namespace tamberlode
