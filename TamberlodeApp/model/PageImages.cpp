#include "TamberlodeApp/model/PageImages.h"

namespace tamberlode {

PageImages::PageImages(QObject *parent) : QObject(parent) {}

} // namespace tamberlode
