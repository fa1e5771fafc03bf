/*
 * Decides, without touching widgets, which buttons the bar has, which window takes it, who
 * presents an update and how its badge and notes read. The functions keep no state between calls
 * apart from patterns compiled once, so a result depends on the arguments alone. Window choice
 * runs isEligible as a filter before pickWindow ranks what is left. Notes pass through cleanNotes,
 * which strips markup in a fixed order and calls decodeEntities near the end.
 */
#include "UpdateBanner/UpdateBannerLogic.h"

#include <QRegularExpression>

#include <cmath>

namespace tamberlode::UpdateBannerLogic {

namespace {

QRegularExpression pattern(const char *text) {
    return QRegularExpression(QString::fromUtf8(text),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// C0 controls other than tab and line feed could hide text or end it early.
QString withoutControls(QString text) {
    // Carriage returns go as well, so "a\r\nb" becomes "a\nb".
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    return text;
}

} // namespace

QList<UpdateBannerAction> actions(UpdateBannerStage stage, bool hasNotes) {
    QList<UpdateBannerAction> list;
    if (hasNotes)
        list << UpdateBannerAction::whatsNew;
    // An update already at the installing stage can no longer be skipped: without notes its
    // buttons are later and install.
    if (stage != UpdateBannerStage::installing)
        list << UpdateBannerAction::skip;
    list << UpdateBannerAction::later << UpdateBannerAction::install;
    return list;
}

// Both size limits are inclusive, so a window of exactly 360 by 160 passes.
bool isEligible(const UpdateWindowCandidate &w) {
    // Comparisons with NaN are false, so a size that is not a number fails.
    return w.isVisible && !w.isMiniaturized && (w.isMain || w.canBecomeMain) && w.isNormalLevel &&
           !w.isSheet && !w.isPanel && !w.isUpdaterWindow && w.width >= minimumWindowWidth &&
           w.height >= minimumWindowHeight;
}

std::optional<qintptr> pickWindow(const QList<UpdateWindowCandidate> &windows) {
    QList<UpdateWindowCandidate> eligible;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(eligible), isEligible);
    if (eligible.isEmpty())
        return std::nullopt;
    // Key beats main, and main beats list order. Ineligible windows are already gone, so when the
    // key window is a small dialog, the flags may match nothing and the first eligible window
    // wins.
    for (bool UpdateWindowCandidate::*flag :
         {&UpdateWindowCandidate::isKey, &UpdateWindowCandidate::isMain}) {
        const auto it = std::find_if(eligible.begin(), eligible.end(),
                                     [flag](const UpdateWindowCandidate &w) { return w.*flag; });
        if (it != eligible.end())
            return it->id;
    }
    return eligible.first().id;
}

UpdateBannerRoute route(bool userInitiated, bool critical, bool informationOnly, bool isEnabled,
                        bool hasWindow) {
    // One reason is enough for the standard dialogs; the bar needs all five conditions to be in
    // its favour.
    const bool standard = userInitiated || critical || informationOnly || !isEnabled || !hasWindow;
    return standard ? UpdateBannerRoute::standard : UpdateBannerRoute::banner;
}

UpdateBannerPlacement placement(bool hasTitleBar) {
    return hasTitleBar ? UpdateBannerPlacement::titlebarAccessory : UpdateBannerPlacement::overlay;
}

std::optional<QString> badgeLabel(const std::optional<QString> &current, const QString &ours) {
    // With ours "1", a current badge that is absent, empty or "1" gives "1", while "3" belongs to
    // someone else and gives none.
    if (!current || current->isEmpty() || *current == ours)
        return ours;
    return std::nullopt;
}

bool shouldClearBadge(const std::optional<QString> &current, const QString &ours, bool isOurs) {
    // The text is compared too, because another part of the program may have replaced the badge
    // since it was set.
    return isOurs && current && *current == ours;
}

QString cleanNotes(const std::optional<QString> &description,
                   const std::optional<QString> &format) {
    if (!description || description->isEmpty())
        return QString();
    // A missing format is treated as HTML. Any other named format keeps its markup and line layout
    // and is only trimmed.
    if (format && format->toLower() != u"html")
        return withoutControls(*description).trimmed();

    static const QRegularExpression cdata = pattern("(?i)<!\\[CDATA\\[|\\]\\]>");
    // The bodies must go together with their tags, before the general tag pattern runs, or script
    // and style text would be left among the notes.
    static const QRegularExpression scripts = pattern("(?is)<(script|style)[^>]*>.*?</\\1>");
    static const QRegularExpression items = pattern("(?i)<li[^>]*>");
    static const QRegularExpression breaks = pattern("(?i)<br\\s*/?>");
    static const QRegularExpression blockEnds = pattern("(?i)</(p|li|ul|ol|h[1-6]|div)>");
    static const QRegularExpression blockStarts = pattern("(?i)<(p|h[1-6]|div)[^>]*>");
    static const QRegularExpression tags = pattern("<[^>]+>");
    static const QRegularExpression spaces = pattern("[ \\t\\x{00A0}]+");

    QString text = *description;
    text.replace(cdata, QString());
    text.replace(scripts, QString());
    text.replace(items, QStringLiteral("\n\u2022 "));
    text.replace(breaks, QStringLiteral("\n"));
    text.replace(blockEnds, QStringLiteral("\n"));
    text.replace(blockStarts, QStringLiteral("\n"));
    text.replace(tags, QString());
    // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" survives as the text
    // "<b>". Controls are dropped after decoding because a numeric entity such as "&#7;" can
    // produce one.
    text = withoutControls(decodeEntities(text));

    QStringList lines;
    // Blank lines left by neighbouring block tags vanish here: "<ul><li>A</li><li>C</li></ul>"
    // ends as two bulleted lines with nothing between them.
    for (QString line : text.split(u'\n')) {
        line = line.replace(spaces, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(u'\n');
}

QString decodeEntities(const QString &input) {
    static const std::pair<const char16_t *, const char16_t *> named[] = {
        {u"&quot;", u"\""},      {u"&apos;", u"'"},       {u"&#39;", u"'"},
        {u"&lt;", u"<"},         {u"&gt;", u">"},         {u"&nbsp;", u" "},
        {u"&ndash;", u"\u2013"}, {u"&mdash;", u"\u2014"}, {u"&hellip;", u"\u2026"},
        {u"&rsquo;", u"\u2019"}, {u"&lsquo;", u"\u2018"}, {u"&rdquo;", u"\u201D"},
        {u"&ldquo;", u"\u201C"},
    };
    QString text = input;
    for (const auto &[entity, character] : named)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(character));

    static const QRegularExpression numeric = pattern("&#(x?)([0-9A-Fa-f]+);");
    QString out;
    qsizetype last = 0;
    // Copies the text between matches and replaces each match. In "a&#x2022;b" the match spans 1
    // to 9, so "a" is copied, the bullet added, and "b" follows after the loop.
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(last, m.capturedStart() - last);
        last = m.capturedEnd();
        bool ok = false;
        // The pattern admits hexadecimal digits only, so no sign or space
        // reaches the number reader.
        const uint value = m.capturedView(2).toUInt(&ok, m.capturedView(1) == u"x" ? 16 : 10);
        // Surrogates, values past 0x10FFFF and unreadable numbers keep their original spelling.
        // "&#1F;" matches the pattern but is no decimal number, so it stays as written.
        const bool scalar = ok && value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
        const char32_t character = value;
        out += scalar ? QString::fromUcs4(&character, 1) : m.captured(0);
    }
    out += QStringView(text).sliced(last);
    // Ampersands come last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second
    // time into "<".
    return out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace tamberlode::UpdateBannerLogic
