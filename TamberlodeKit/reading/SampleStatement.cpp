/*
 * Draws invented bank and card statements as PDF files and tells which rows a reader should find
 * in them. Each sample is described by a Spec with its layout and transactions. write() splits the
 * rows into pages and has Pen draw them, while expectedRows() and sampleTruth() read the same
 * Spec, so a changed row changes the page and the expected result together. Totals and balances
 * are computed from the rows, but the periods and dates in the headings are plain text and must be
 * kept in step by hand. Amounts are whole cents.
 */
#include "TamberlodeKit/reading/SampleStatement.h"

#include "Platform/LocalFile.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/RawValue.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QtMath>

#include <functional>
#include <utility>

namespace tamberlode {

namespace {

// Qt rounds a font's size to whole device pixels, so the PDF is drawn with ten
// device units to the point: every size of the samples, in tenths of a point,
// then stays exact. The scanned page's picture has two pixels to the point.
constexpr int pointsPerInch = 72;
constexpr int pdfUnitsPerPoint = 10;
constexpr int scannedPixelsPerPoint = 2;

using Pairs = QList<std::pair<QString, QString>>;

// drawTable() finds columns by position, not by title. A bank table needs date, description, money
// out, money in and balance in this order; a card table needs date, description and amount.
struct Column {
    QString title;
    double x = 0; // left edge of the text, or its right edge when `right`
    bool right = false;
};

// The layout and content of one sample.
struct Spec {
    // Decides how closing() counts, which columns drawTable() fills and whether sampleTruth()
    // gives balances.
    enum class Style { bank, card };

    Style style = Style::bank;
    // In points; the PDF and the scanned picture each scale it to their own units.
    QSizeF size;
    QString bank;
    QString tagline;
    QStringList holder;
    Pairs details;
    QString summaryTitle;
    // Gets the Spec as an argument instead of capturing it: the builders return their Spec by
    // value, and a captured reference to the local one would dangle.
    std::function<Pairs(const Spec &)> summary;
    QString tableTitle;
    QList<Column> columns;
    // Money held for a bank account, but money owed for a card.
    qint64 opening = 0;
    // In print order. Below zero is money spent or charged; above zero is a deposit, a card
    // payment or a refund.
    QList<SampleRow> rows;
    std::function<QString(const Day &)> date;
    // Nothing in the drawing checks for space, so the rows that land on a page must fit above its
    // footer.
    int firstPageRows = 0;

    qint64 moneyIn() const {
        qint64 sum = 0;
        for (const SampleRow &row : rows)
            sum += row.cents > 0 ? row.cents : 0;
        return sum;
    }
    // Stays zero or negative, so that adding it to moneyIn() gives the net change. Summaries that
    // print it as a plain amount negate it first.
    qint64 moneyOut() const {
        qint64 sum = 0;
        for (const SampleRow &row : rows)
            sum += row.cents < 0 ? row.cents : 0;
        return sum;
    }
    // A card's balance is a debt, so payments lower it and charges raise it. For the card sample
    // the net is 89216 - 114337 = -25121, and 84217 + 25121 gives 109338 cents owed.
    qint64 closing() const {
        const qint64 net = moneyIn() + moneyOut();
        return style == Style::bank ? opening + net : opening - net;
    }
    // Never more than two pages: the first page's rows, then all the others.
    QList<QList<SampleRow>> pages() const {
        // When the rows just fill the first page there is no split, so no empty second page
        // appears.
        if (firstPageRows < rows.size())
            return {rows.first(firstPageRows), rows.sliced(firstPageRows)};
        return {rows};
    }

    static Spec checking();
    static Spec card();
    static Spec dayFirst();
};

QString money(qint64 cents) {
    return formatCents(cents, ',');
}

// Year and month hold for the whole list; a statement that crosses into another month joins two
// calls, as card() does. Descriptions are taken as UTF-8.
QList<SampleRow> rowsOf(int year, int month,
                        std::initializer_list<std::tuple<int, const char *, qint64>> rows) {
    QList<SampleRow> result;
    for (const auto &[day, desc, cents] : rows)
        result.append({Day{year, month, day}, QString::fromUtf8(desc), cents});
    return result;
}

const QStringList &morganHolder() {
    static const QStringList holder{QStringLiteral("MORGAN EXAMPLE"),
                                    QStringLiteral("18 WILLOW BEND RD"),
                                    QStringLiteral("LAKEPORT, OR 97000")};
    return holder;
}

// The year is left out: 2 March 2026 prints as 03/02, and a reader has to take the year from the
// statement period.
QString monthAndDay(const Day &day) {
    return QString::asprintf("%02d/%02d", day.m, day.d);
}

// Opens with 321455 cents, takes in 539412 and pays out 338862, so the summary and the last row
// both end at 522005. The scanned sample is built from this Spec too.
Spec Spec::checking() {
    Spec spec;
    spec.style = Style::bank;
    // US Letter in points: 8.5 by 11 inches at 72 points to the inch.
    spec.size = QSizeF(612, 792);
    spec.bank = QStringLiteral("Riverbend Community Bank");
    spec.tagline = QStringLiteral("Sample statement for trying Tamberlode");
    spec.holder = morganHolder();
    spec.details = {{QStringLiteral("Statement period"),
                     QStringLiteral("March 1, 2026 through March 31, 2026")},
                    {QStringLiteral("Account number"), QStringLiteral("XXXXXX2048")},
                    {QStringLiteral("Account type"), QStringLiteral("Everyday Checking")}};
    spec.summaryTitle = QStringLiteral("Account summary");
    // Only the amounts follow the rows. The withdrawals line passes the negative sum as it is,
    // unlike the one in dayFirst().
    spec.summary = [](const Spec &s) -> Pairs {
        return {{QStringLiteral("Beginning balance on March 1, 2026"), money(s.opening)},
                {QStringLiteral("Deposits and other credits"), "+" + money(s.moneyIn())},
                {QStringLiteral("Withdrawals and other debits"), money(s.moneyOut())},
                {QStringLiteral("Ending balance on March 31, 2026"), money(s.closing())}};
    };
    spec.tableTitle = QStringLiteral("Transaction history");
    // Text columns give their left edge and amount columns their right edge, so the last digits
    // line up. The balance ends at the right margin, 612 - 54 = 558.
    spec.columns = {{QStringLiteral("Date"), 54, false},
                    {QStringLiteral("Description"), 104, false},
                    {QStringLiteral("Withdrawals"), 398, true},
                    {QStringLiteral("Deposits"), 474, true},
                    {QStringLiteral("Balance"), 558, true}};
    spec.opening = 321455;
    spec.rows = rowsOf(2026, 3,
                       {{2, "MAPLE STREET MARKET", -8423},
                        {2, "BLUE HERON CAFE", -675},
                        {3, "PAYROLL CEDARLINE DESIGN CO", 241238},
                        {4, "PINEVIEW APARTMENTS RENT", -145000},
                        {5, "LAKESIDE UTILITIES AUTOPAY", -11842},
                        {6, "ORCHARD PHARMACY", -2317},
                        {6, "NORTHSIDE FUEL 0042", -4810},
                        {9, "HILLTOP HARDWARE", -6299},
                        {9, "MOBILE DEPOSIT", 35000},
                        {10, "COPPER KETTLE BISTRO", -4766},
                        {11, "SUMMIT FITNESS CLUB", -3900},
                        {12, "GREENLEAF GROCERS", -10388},
                        {13, "ATM WITHDRAWAL 4TH AND MAIN", -6000},
                        {13, "RIVERSIDE BOOKSHOP", -2814},
                        {16, "TRANSFER TO SAVINGS", -30000},
                        {16, "BLUE HERON CAFE", -540},
                        {17, "PAYROLL CEDARLINE DESIGN CO", 241238},
                        {17, "CITY WATER DEPT AUTOPAY", -6412},
                        {18, "MAPLE STREET MARKET", -9157},
                        {19, "REFUND HILLTOP HARDWARE", 1899},
                        {19, "STARLIGHT CINEMA", -3200},
                        {20, "NORTHSIDE FUEL 0042", -5133},
                        {23, "WILLOWBROOK VET CLINIC", -18500},
                        {23, "GREENLEAF GROCERS", -7744},
                        {24, "CHECK 1042", -22500},
                        {25, "PARKSIDE DENTAL", -9500},
                        {26, "COPPER KETTLE BISTRO", -3925},
                        {27, "BRIGHTWAVE INTERNET", -6999},
                        {27, "MAPLE STREET MARKET", -5630},
                        {30, "ORCHARD PHARMACY", -1188},
                        {30, "TRANSFER FROM SAVINGS", 20000},
                        {31, "INTEREST PAID", 37},
                        {31, "MONTHLY SERVICE FEE", -1200}});
    spec.date = monthAndDay;
    // Leaves 9 of the 33 rows for a second page. The scanned sample depends on that page: if all
    // rows fitted on the first, write() would have nothing to turn into a picture.
    spec.firstPageRows = 24;
    return spec;
}

// Differs from the bank samples in having one amount column and no running balance.
Spec Spec::card() {
    Spec spec;
    spec.style = Style::card;
    spec.size = QSizeF(612, 792);
    spec.bank = QStringLiteral("Northgate Card Services");
    spec.tagline = QStringLiteral("Sample card statement for trying Tamberlode");
    spec.holder = morganHolder();
    spec.details = {{QStringLiteral("Opening/Closing Date"), QStringLiteral("02/14/26 - 03/13/26")},
                    {QStringLiteral("Account Number"), QStringLiteral("XXXX XXXX XXXX 5521")},
                    {QStringLiteral("Payment Due Date"), QStringLiteral("04/08/26")}};
    spec.summaryTitle = QStringLiteral("Account summary");
    // Purchases are negated to print as a positive amount behind the plus. The minimum payment and
    // the credit limit are fixed text and do not follow the rows.
    spec.summary = [](const Spec &s) -> Pairs {
        return {{QStringLiteral("Previous Balance"), money(s.opening)},
                {QStringLiteral("Payments and Credits"), "-" + money(s.moneyIn())},
                {QStringLiteral("Purchases"), "+" + money(-s.moneyOut())},
                {QStringLiteral("New Balance"), money(s.closing())},
                {QStringLiteral("Minimum Payment Due"), QStringLiteral("35.00")},
                {QStringLiteral("Credit Limit"), QStringLiteral("6,000.00")}};
    };
    spec.tableTitle = QStringLiteral("Transactions");
    spec.columns = {{QStringLiteral("Date"), 54, false},
                    {QStringLiteral("Description"), 104, false},
                    {QStringLiteral("Amount"), 558, true}};
    // The same amount as the payment on 17 February, which clears the old balance; change both
    // together to keep it so.
    spec.opening = 84217;
    spec.rows = rowsOf(2026, 2,
                       {{16, "COPPER KETTLE BISTRO", -5612},
                        {17, "PAYMENT THANK YOU", 84217},
                        {18, "NORTHSIDE FUEL 0042", -4488},
                        {19, "LANTERN BOOKS ONLINE", -2699},
                        {21, "GREENLEAF GROCERS", -12873},
                        {23, "PINECREST HOTEL", -31840},
                        {24, "SUMMIT OUTFITTERS", -15999},
                        {26, "BRIGHTWAVE INTERNET", -6999},
                        {27, "MAPLE STREET MARKET", -4317}}) +
                rowsOf(2026, 3,
                       {{2, "RETURN SUMMIT OUTFITTERS", 4999},
                        {3, "STARLIGHT CINEMA", -3200},
                        {5, "BLUE HERON CAFE", -925},
                        {7, "WILLOWBROOK VET CLINIC", -9850},
                        {9, "NORTHSIDE FUEL 0042", -5102},
                        {11, "GREENLEAF GROCERS", -8834},
                        {12, "HARBOR LIGHT STREAMING", -1599}});
    spec.date = monthAndDay;
    // More than the 16 rows, so all stay on one page. It does not say how many rows would fit.
    spec.firstPageRows = 40;
    return spec;
}

// Carries four of the clues RegionHints counts: dates with a day above 12 in front, pound signs,
// wording such as "Sort code" and "Paid in", and an A4 page. Changing any of these texts can
// change what the sample shows about region detection.
Spec Spec::dayFirst() {
    Spec spec;
    spec.style = Style::bank;
    spec.size = QSizeF(595, 842);
    spec.bank = QStringLiteral("Harbourside Savings");
    spec.tagline = QStringLiteral("Sample statement for trying Tamberlode");
    spec.holder = {QStringLiteral("ALEX EXAMPLE"), QStringLiteral("4 QUAY ROW"),
                   QStringLiteral("EXAMPLETON EX1 2AB")};
    spec.details = {{QStringLiteral("Statement period"), QStringLiteral("01/02/2026 - 28/02/2026")},
                    {QStringLiteral("Sort code"), QStringLiteral("00-00-00")},
                    {QStringLiteral("Account number"), QStringLiteral("12345678")}};
    spec.summaryTitle = QStringLiteral("Your account summary");
    spec.summary = [](const Spec &s) -> Pairs {
        // The pound sign stands only in these four summary amounts; the table prints bare numbers.
        const QString pound = QStringLiteral("£");
        return {{QStringLiteral("Opening balance"), pound + money(s.opening)},
                {QStringLiteral("Money in"), pound + money(s.moneyIn())},
                {QStringLiteral("Money out"), pound + money(-s.moneyOut())},
                {QStringLiteral("Closing balance"), pound + money(s.closing())}};
    };
    spec.tableTitle = QStringLiteral("Your transactions");
    // The second column starts further right than in the other samples, leaving room for dates
    // with a four-digit year. The right margin is 595 - 54 = 541.
    spec.columns = {{QStringLiteral("Date"), 54, false},
                    {QStringLiteral("Details"), 122, false},
                    {QStringLiteral("Paid out"), 381, true},
                    {QStringLiteral("Paid in"), 457, true},
                    {QStringLiteral("Balance"), 541, true}};
    spec.opening = 152040;
    spec.rows = rowsOf(2026, 2,
                       {{2, "CARD PAYMENT QUAYSIDE GROCER", -4215},
                        {3, "DIRECT DEBIT TIDEWAY ENERGY", -8800},
                        {5, "SALARY HARBOURSIDE STUDIO", 214050},
                        {6, "CARD PAYMENT LIGHTHOUSE CAFE", -680},
                        {9, "STANDING ORDER RENT", -95000},
                        {11, "CASH MACHINE HIGH ST", -4000},
                        {13, "CARD PAYMENT QUAYSIDE GROCER", -5631},
                        {16, "TRANSFER FROM SAVINGS", 25000},
                        {18, "CARD PAYMENT ANCHOR BOOKS", -1899},
                        {20, "DIRECT DEBIT MOBILE PLAN", -1500},
                        {23, "CARD PAYMENT LIGHTHOUSE CAFE", -745},
                        {25, "CARD PAYMENT QUAYSIDE GROCER", -6120},
                        {27, "INTEREST", 42}});
    // Prints 13 February 2026 as 13/02/2026, which cannot be read month first.
    spec.date = [](const Day &day) {
        return QString::asprintf("%02d/%02d/%04d", day.d, day.m, day.y);
    };
    spec.firstPageRows = 40;
    return spec;
}

// The scanned sample shares the checking Spec; only write() and expectedRows() treat it
// differently.
Spec specOf(SampleStatement sample) {
    switch (sample) {
    case SampleStatement::card:
        return Spec::card();
    case SampleStatement::dayFirst:
        return Spec::dayFirst();
    case SampleStatement::checking:
    case SampleStatement::scannedPage:
        break;
    }
    return Spec::checking();
}

// If this family is not installed, Qt picks another one. Right-aligned text still ends at its
// place, since its width is measured, but left-aligned text may run wider.
QFont font(bool bold, double size) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// 0 is black and 1 is white.
QColor grey(double level) {
    return QColor::fromRgbF(level, level, level);
}

// Draws the pages of a sample, in points from the top-left corner of the page.
class Pen {
public:
    // Positions are given in points; the device's resolution says how many of
    // its units make a point.
    Pen(QPainter &painter, QSizeF size)
        : m_painter(painter), m_size(size),
          m_unit(painter.device()->logicalDpiY() / double(pointsPerInch)) {}

    // The index counts from 0. `rows` holds this page's rows only, while `spec` describes the
    // whole statement.
    void drawPage(int index, int count, const QList<SampleRow> &rows, const Spec &spec);

private:
    // `x` and `baseline` are in points and are scaled here, but the font is not: Qt turns its
    // point size into device units by the device's resolution.
    void text(const QString &text, const QFont &font, double level, double x, double baseline,
              bool rightAligned = false) {
        m_painter.setFont(font);
        m_painter.setPen(grey(level));
        double left = x * m_unit;
        // The width is measured for the painter's own device and so is already in device units. It
        // must be taken off after `x` is scaled, not before.
        if (rightAligned)
            left -= QFontMetricsF(font, m_painter.device()).horizontalAdvance(text);
        m_painter.drawText(QPointF(left, baseline * m_unit), text);
    }
    // Runs from margin to margin, 54 points in from both sides. The line's width is scaled like
    // its position, so it looks equally thick in the PDF and in the picture.
    void rule(double level, double y) {
        m_painter.setPen(QPen(grey(level), 0.6 * m_unit));
        m_painter.drawLine(QPointF(54, y) * m_unit, QPointF(m_size.width() - 54, y) * m_unit);
    }
    double drawFirstPageHead(const Spec &spec);
    // `balance` is the amount before the first of these rows, not the statement's opening balance
    // on a later page.
    void drawTable(double headerY, const QList<SampleRow> &rows, qint64 balance, const Spec &spec);

    QPainter &m_painter;
    QSizeF m_size;
    // Device units to the point: 720 / 72 = 10 for the PDF and 144 / 72 = 2 for the picture.
    double m_unit;
};

// Draws the heading, details, holder and summary; gives the table's header line.
double Pen::drawFirstPageHead(const Spec &spec) {
    const double w = m_size.width();
    text(spec.bank, font(true, 15), 0, 54, 68);
    text(spec.tagline, font(false, 7.5), 0.35, 54, 80);
    for (qsizetype i = 0; i < spec.details.size(); ++i) {
        const double baseline = 68 + 12 * double(i);
        text(spec.details[i].first, font(false, 8.5), 0, w - 284, baseline);
        text(spec.details[i].second, font(true, 8.5), 0, w - 54, baseline, true);
    }
    for (qsizetype j = 0; j < spec.holder.size(); ++j)
        text(spec.holder[j], font(false, 9), 0, 72, 124 + 11 * double(j));

    const Pairs summary = spec.summary(spec);
    // The box moves down with each holder line and grows with each summary line. For checking,
    // three holder lines put its top at 146 + 33 = 179, and four summary lines make it 52 + 24 =
    // 76 high.
    const double top = 146 + 11 * double(spec.holder.size());
    const double height = 13 * double(summary.size()) + 24;
    // These calls go to the painter directly, past text() and rule(), so the points are scaled by
    // hand.
    const QRectF box(54 * m_unit, top * m_unit, (w - 108) * m_unit, height * m_unit);
    m_painter.fillRect(box, grey(0.95));
    m_painter.setPen(QPen(grey(0.45), 0.6 * m_unit));
    // Without this, drawRect() could fill the box again and cover the grey.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box);
    text(spec.summaryTitle, font(true, 9.5), 0, 62, top + 14);
    for (qsizetype k = 0; k < summary.size(); ++k) {
        const double baseline = top + 28 + 13 * double(k);
        text(summary[k].first, font(false, 8.5), 0, 62, baseline);
        text(summary[k].second, font(false, 8.5), 0, w - 62, baseline, true);
    }
    text(spec.tableTitle, font(true, 10.5), 0, 54, top + height + 22);
    // The table's header line sits 14 points below its title. For checking that is 179 + 76 + 22 +
    // 14 = 291.
    return top + height + 22 + 14;
}

void Pen::drawTable(double headerY, const QList<SampleRow> &rows, qint64 balance,
                    const Spec &spec) {
    for (const Column &column : spec.columns)
        text(column.title, font(true, 9), 0, column.x, headerY, column.right);
    rule(0.5, headerY + 4);

    const QFont rowFont = font(false, 9);
    // value() gives an empty Column for an index past the end, where operator[] would not be
    // allowed.
    const auto column = [&](qsizetype i) { return spec.columns.value(i); };
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const SampleRow &row = rows[r];
        // Rows stand 13 points apart, the first 17 below the header line. On the checking sample's
        // first page they run from 308 to 607, well above the footer at 762.
        const double baseline = headerY + 17 + 13 * double(r);
        text(spec.date(row.day), rowFont, 0, column(0).x, baseline);
        text(row.desc, rowFont, 0, column(1).x, baseline);
        // A charge of -5612 prints as 56.12, and a payment of 84217 gets a minus in front. This
        // turns the sign of the stored cents around, because the stored sign tells money in from
        // money out.
        if (spec.style == Spec::Style::card) {
            // Charges print bare, payments and credits with a minus.
            const QString amount =
                row.cents < 0 ? money(-row.cents) : QStringLiteral("-") + money(row.cents);
            text(amount, rowFont, 0, column(2).x, baseline, true);
            // Card tables have only three columns, so the places used below do not exist for them.
            continue;
        }
        // The column tells the direction, so both amounts print without a sign. A row of zero
        // cents would land in the deposits column.
        if (row.cents < 0)
            text(money(-row.cents), rowFont, 0, column(2).x, baseline, true);
        else
            text(money(row.cents), rowFont, 0, column(3).x, baseline, true);
        // Added before printing, so the balance shown is the one after this row.
        balance += row.cents;
        text(money(balance), rowFont, 0, column(4).x, baseline, true);
    }
    // Six points above where the next row's baseline would be, which closes the table just under
    // the last row.
    rule(0.7, headerY + 17 + 13 * double(rows.size()) - 6);
}

// The first page has the full heading, and its length decides where the table starts. A later page
// has one line of names at 64 and its table header at a fixed 84.
void Pen::drawPage(int index, int count, const QList<SampleRow> &rows, const Spec &spec) {
    const double w = m_size.width();
    double headerY = 84;
    qint64 balance = spec.opening;
    if (index == 0) {
        headerY = drawFirstPageHead(spec);
    } else {
        text(spec.holder.value(0), font(false, 8.5), 0, 54, 64);
        text(spec.bank + QStringLiteral(" (continued)"), font(false, 8.5), 0, w - 54, 64, true);
        // The balance carries on from the earlier pages. For checking, the first 24 rows bring
        // 321455 to 552910, and the second page's first row, -22500, then shows 530410.
        const QList<QList<SampleRow>> pages = spec.pages();
        for (int i = 0; i < index && i < pages.size(); ++i)
            for (const SampleRow &row : pages[i])
                balance += row.cents;
    }
    drawTable(headerY, rows, balance, spec);

    // Counted from the bottom edge, so it lies at 762 on Letter and 812 on A4.
    const double footer = m_size.height() - 30;
    text(QStringLiteral("Sample statement drawn by Tamberlode. Invented bank, names and numbers; "
                        "not a real account."),
         font(false, 7), 0.4, 54, footer);
    text(QStringLiteral("Page %1 of %2").arg(index + 1).arg(count), font(false, 7.5), 0, w - 54,
         footer, true);
}

// The page as a picture without a text layer, at twice the page's size.
QImage scannedPicture(int index, int count, const QList<SampleRow> &rows, const Spec &spec) {
    // A Letter page becomes 1224 x 1584 pixels.
    QImage image(qCeil(spec.size.width() * scannedPixelsPerPoint),
                 qCeil(spec.size.height() * scannedPixelsPerPoint), QImage::Format_RGB32);
    // Qt gives a null image when the memory cannot be had. This has to be checked before a painter
    // is opened on it.
    if (image.isNull())
        return image;
    // The resolution tells the pen and the fonts how many pixels make a point.
    const int dotsPerMeter = qRound(pointsPerInch * scannedPixelsPerPoint / 0.0254);
    // Must come before the painter and the pen are made: the pen reads the resolution once, in its
    // constructor. 144 dots to the inch make 5669 per metre, which Qt rounds back to 144.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Pen(painter, spec.size).drawPage(index, count, rows, spec);
    return image;
}

} // namespace

QString rawValue(SampleStatement sample) {
    switch (sample) {
    case SampleStatement::checking:
        return QStringLiteral("checking");
    case SampleStatement::card:
        return QStringLiteral("card");
    case SampleStatement::scannedPage:
        return QStringLiteral("scannedPage");
    case SampleStatement::dayFirst:
        return QStringLiteral("dayFirst");
    }
    return {};
}

// Searches allSampleStatements(), so a sample left out of that list cannot be found by its word.
std::optional<SampleStatement> sampleStatementFromRaw(const QString &raw) {
    return caseFromRaw(allSampleStatements(), raw);
}

QList<SampleStatement> allSampleStatements() {
    return {SampleStatement::checking, SampleStatement::card, SampleStatement::scannedPage,
            SampleStatement::dayFirst};
}

// Also the file name that write() uses, so a title must be unique and must not contain a path
// separator.
QString title(SampleStatement sample) {
    switch (sample) {
    case SampleStatement::checking:
        return QStringLiteral("Riverbend Checking March 2026");
    case SampleStatement::card:
        return QStringLiteral("Northgate Card February 2026");
    case SampleStatement::scannedPage:
        return QStringLiteral("Riverbend Checking (page 2 scanned)");
    case SampleStatement::dayFirst:
        return QStringLiteral("Harbourside Current Account February 2026");
    }
    return {};
}

// The scanned sample expects the rows of both pages, the same as checking; only the last field
// sets it apart.
SampleExpectation expectedRows(SampleStatement sample) {
    const Spec spec = specOf(sample);
    return {spec.opening, spec.rows, sample != SampleStatement::scannedPage};
}

// Lists the rows with the balance after each, the way drawTable() prints them. Card rows print no
// balance, so theirs is empty rather than a computed figure that a reader could not find on the
// page.
QList<TruthRow> sampleTruth(SampleStatement sample) {
    const Spec spec = specOf(sample);
    QList<TruthRow> truth;
    qint64 balance = spec.opening;
    for (const SampleRow &row : spec.rows) {
        // The balance moves first, so the first checking row gets 321455 - 8423 = 313032.
        balance += row.cents;
        truth.append({row.day.isoText(), row.desc, row.cents,
                      spec.style == Spec::Style::bank ? std::optional(balance) : std::nullopt});
    }
    return truth;
}

// Gives the path of the new file, or an error with that path and a reason. The PDF is built fully
// in memory and reaches the disk only in the last step, so a failure while drawing leaves an
// earlier file of this name as it was.
std::variant<QString, FileError> write(SampleStatement sample, const QString &folder) {
    const QString path = QDir(folder).filePath(title(sample) + QStringLiteral(".pdf"));
    const Spec spec = specOf(sample);
    const QList<QList<SampleRow>> pages = spec.pages();
    const int count = int(pages.size());

    // The scanned page is drawn before anything is written, so that a picture
    // that cannot be had leaves no file behind.
    QImage scanned;
    // The page count is checked because pages[1] exists only when the rows were split.
    if (sample == SampleStatement::scannedPage && count > 1) {
        scanned = scannedPicture(1, count, pages[1], spec);
        if (scanned.isNull())
            return FileError{path, QStringLiteral("no memory for the scanned page")};
    }

    // Must outlive the writer, which keeps a pointer to it.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The block ends the writer and painter before the bytes are used. The painter is declared
        // after the writer and so is destroyed first, also on an early return; a painter must not
        // outlive its device.
        QPdfWriter writer(&pdf);
        // Resolution, page size and margins are set before painting begins, so that they hold for
        // the first page and the pen sees the final resolution.
        writer.setResolution(pointsPerInch * pdfUnitsPerPoint);
        // ExactMatch keeps Qt from swapping the size for a standard one that is merely close.
        writer.setPageSize(
            QPageSize(spec.size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the corner of the paper, which is where the pen
        // counts from.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return FileError{path, QStringLiteral("no PDF could be drawn")};
        // Made only after begin() has succeeded, because the pen asks the painter for its device.
        Pen pen(painter, spec.size);
        for (int i = 0; i < count; ++i) {
            // begin() has already opened the first page, so a new one is asked for only from the
            // second on.
            if (i > 0 && !writer.newPage())
                return FileError{path, QStringLiteral("no PDF page could be added")};
            // Only the scanned sample has a picture, and it takes the place of the whole second
            // page, footer included. It is stretched over the page in PDF units, 6120 x 7920 for
            // Letter; the first page keeps its text.
            if (i == 1 && !scanned.isNull())
                painter.drawImage(QRectF(QPointF(0, 0), spec.size * pdfUnitsPerPoint), scanned);
            else
                pen.drawPage(i, count, pages[i], spec);
        }
        // Finishes the document. The buffer holds a complete PDF only after this, so its result is
        // checked before anything is saved.
        if (!painter.end())
            return FileError{path, QStringLiteral("no PDF could be drawn")};
    }

    // A link left at the sample's name is replaced, never written through.
    if (const std::optional<QString> reason = LocalFile::replace(path, pdf.data()))
        return FileError{path, *reason};
    return path;
}

} // namespace tamberlode
