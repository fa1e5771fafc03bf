// Draws a statement laid out by layout.py with QPainter on a QPdfWriter, the
// letter spacing set on the font as a percentage or in absolute units.
//
//   qtstatement JOB.json OUT.pdf
//
// JOB.json: {"pages": [[{x, y, text, size, bold, align, role}]],
//            "letterMode": "percent" | "absolute" | "", "letter": number,
//            "word": number, "roles": [role] or null}

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qtstatement JOB.json OUT.pdf\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    const QJsonObject job = QJsonDocument::fromJson(file.readAll()).object();
    const QString mode = job["letterMode"].toString();
    const double letter = job["letter"].toDouble();
    const double word = job["word"].toDouble();
    const QJsonArray roles = job["roles"].toArray();
    const bool allRoles = job["roles"].isNull() || job["roles"].isUndefined();

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(720); // ten units a point
    writer.setCreator(QStringLiteral("corpus"));
    QPainter painter(&writer);
    const QJsonArray pages = job["pages"].toArray();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const QJsonValue &value : pages[p].toArray()) {
            const QJsonObject item = value.toObject();
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSizeF(item["size"].toDouble());
            font.setBold(item["bold"].toBool());
            if (allRoles || roles.contains(item["role"])) {
                if (mode == QLatin1String("percent"))
                    font.setLetterSpacing(QFont::PercentageSpacing, letter);
                else if (mode == QLatin1String("absolute"))
                    font.setLetterSpacing(QFont::AbsoluteSpacing, letter * 10);
                if (word != 0)
                    font.setWordSpacing(word * 10);
            }
            painter.setFont(font);
            const QString text = item["text"].toString();
            double x = item["x"].toDouble() * 10;
            if (item["align"].toString() == QLatin1String("r"))
                x -= QFontMetricsF(font, &writer).horizontalAdvance(text);
            painter.drawText(QPointF(x, item["y"].toDouble() * 10), text);
        }
    }
    return painter.end() ? 0 : 1;
}
