#include "carddav/arriving_body.h"

#include <algorithm>

namespace mirvane::carddav {

ArrivingBody::ArrivingBody(QNetworkReply& reply, qint64 partLimit)
    : reply_(reply), partLimit_(partLimit) {
  QObject::connect(&reply_, &QNetworkReply::readyRead, &arrival_, &QEventLoop::quit);
  QObject::connect(&reply_, &QNetworkReply::finished, &arrival_, &QEventLoop::quit);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// An end of the body, early or not, is a read of nothing: a reader of
// Qt's takes it as the end of its input. The request's own time-out ends
// a wait for a server that stopped sending.
qint64 ArrivingBody::readData(char* data, qint64 maxSize) {
  while (reply_.bytesAvailable() == 0 && !reply_.isFinished()) arrival_.exec();
  if (reply_.bytesAvailable() == 0) return 0;
  if (partRead_ >= partLimit_) {
    overran_ = true;
    return 0;
  }
  qint64 read = std::max<qint64>(reply_.read(data, std::min(maxSize, partLimit_ - partRead_)), 0);
  partRead_ += read;
  return read;
}

}  // namespace mirvane::carddav
