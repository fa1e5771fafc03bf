#pragma once

#include "Platform/Desktop.h"
#include "Platform/Update/UpdateReply.h"
#include "UpdateBanner/UpdateBanner.h"
#include "UpdateBanner/UpdateBannerHost.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace tamberlode::testing {

// A window like the application's: the bar's slot above its content.
inline std::unique_ptr<QWidget> makeWindow(QSize size = {640, 420}, bool withSlot = true) {
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (withSlot)
        layout->addWidget(UpdateBannerHost::makeSlot(window.get()));
    layout->addWidget(new QLabel(QStringLiteral("content"), window.get()), 1);
    window->resize(size);
    return window;
}

inline bool showActive(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Stands for the updater: hands out replies and keeps their answers.
struct FakeUpdater {
    QList<UpdateChoice> answers;
    UpdateReply reply() {
        return UpdateReply([this](UpdateChoice choice) { answers << choice; });
    }
};

inline UpdateBanner::Offer sampleOffer(const QString &notes = QStringLiteral("Faster reading."),
                                       const QUrl &url = {}) {
    UpdateBanner::Offer offer;
    offer.appName = QStringLiteral("Tamberlode");
    offer.version = QStringLiteral("2.0");
    offer.currentVersion = QStringLiteral("1.0");
    offer.notes = notes;
    offer.notesUrl = url;
    return offer;
}

// Clears what one test leaves in the process: the badge and open windows.
inline void resetDesktop() {
    Desktop::setBadge(QString());
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

} // namespace tamberlode::testing
