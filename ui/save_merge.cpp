#include "ui/save_merge.h"

#include "exchange/book_records.h"
#include "merge/saved_meanwhile.h"

namespace mirvane {

SaveMerge mergeOnSave(const SaveBooks& books) {
  BookMerge m = mergeSavedMeanwhile({.base = recordsOf(books.base),
                                     .ours = recordsOf(books.ours),
                                     .theirs = recordsOf(books.theirs)},
                                    Saver::Window);
  SaveMerge result{std::nullopt, m.book.size(), std::move(m.bothChanged)};
  if (m.book.size() <= static_cast<std::size_t>(kSlotCount)) result.book = bookFromUtf8(m.book);
  return result;
}

QString savedText(const SaveMerge& merge) {
  QString text = QStringLiteral("Success save");
  if (merge.bothChanged.empty()) return text;
  text += QStringLiteral(
      "\n\nAnother program had changed the same fields of these contacts; "
      "the values of this window were kept:");
  for (const std::string& name : merge.bothChanged) text += u'\n' + QString::fromStdString(name);
  return text;
}

QString overflowText(const SaveMerge& merge) {
  return QStringLiteral(
             "Mirvane.bin was changed by another program; with the changes of this window it "
             "would hold %1 contacts, %2 more than a phone book holds. Mirvane.bin was left as "
             "that program saved it")
      .arg(merge.contacts)
      .arg(merge.contacts - kSlotCount);
}

}  // namespace mirvane
