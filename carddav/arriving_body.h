// A reply's body read as it arrives, so that a large reply is never held
// whole: a read waits for more until the reply ends.
#pragma once

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>

namespace mirvane::carddav {

class ArrivingBody : public QIODevice {
 public:
  // At most `partLimit` bytes are read between two calls of partEnded().
  ArrivingBody(QNetworkReply& reply, qint64 partLimit);

  // What was read so far is done with: the limit counts from here.
  void partEnded() { partRead_ = 0; }
  // The body reads as ended early because a part passed the limit.
  bool overran() const { return overran_; }
  // Where it comes from, after the redirects before it.
  QUrl url() const { return reply_.url(); }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QNetworkReply& reply_;
  QEventLoop arrival_;
  qint64 partLimit_;
  qint64 partRead_ = 0;
  bool overran_ = false;
};

}  // namespace mirvane::carddav
