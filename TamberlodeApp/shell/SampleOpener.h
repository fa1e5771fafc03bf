#pragma once

#include "TamberlodeKit/reading/SampleStatement.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamberlode {

class AppModel;

// Draws invented statements so a user can try the application without one
// of their own, into a folder only this user can reach.
namespace SampleOpener {

// The samples opened, in order.
const QList<SampleStatement> &openedSamples();

// The folder "Tamberlode samples" in `base`, made with mode 0700 when
// missing. None when it cannot be made, or when what stands there is a
// symbolic link, not a folder, or someone else's.
std::optional<QString> sampleFolder(const QString &base);

// Draws each sample into the folder of `base` and gives the files written, in
// order; a sample that cannot be written is left out. Runs on any thread.
QList<QUrl> writeSampleStatements(const QList<SampleStatement> &samples, const QString &base);

// Draws the samples off the GUI thread, then opens what was written through
// the model like any files the user opens (nothing written: an empty list,
// which the model reports). `base` defaults to the user's cache folder.
void openSampleStatements(AppModel &model, const QString &base = {});

} // namespace SampleOpener

} // namespace tamberlode
