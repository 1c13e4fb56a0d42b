// The real open dialog: the phone book's filter first and chosen at every
// run, a typed name of a missing file taken as it is (the open reports
// it), and the last chosen file offered again.
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/ui/modal_dialog.h"
#include "ui/dialogs.h"

namespace mirvane {
namespace {

const QStringList kFilters = {"Bin files (*.bin)", "vCard files (*.vcf)", "CSV files (*.csv)"};

QLineEdit* fileNameField(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

TEST(OpenDialogTest, TakesATypedMissingNameAndOffersItNextTime) {
  QTemporaryDir folder;
  QWidget window;
  QtDialogs dialogs;

  whenModalIsUp<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog.nameFilters(), kFilters);
    EXPECT_EQ(dialog.selectedNameFilter(), kFilters[0]);
    dialog.selectNameFilter(kFilters[1]);
    dialog.setDirectory(folder.path());
    QLineEdit* name = fileNameField(dialog);
    ASSERT_NE(name, nullptr);
    // A dialog that refuses the name complains in a box of its own.
    QTimer::singleShot(2000, &dialog, [&dialog] {
      if (!dialog.isVisible()) return;
      ADD_FAILURE() << "the dialog refused the name of a missing file";
      dialog.reject();
      if (QWidget* complaint = QApplication::activeModalWidget()) complaint->close();
    });
    QTest::keyClicks(name, "missing.bin");
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(dialogs.chooseFile(window), folder.filePath("missing.bin"));

  whenModalIsUp<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.nameFilters(), kFilters);
    EXPECT_EQ(dialog.selectedNameFilter(), kFilters[0]);
    EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
    EXPECT_EQ(fileNameField(dialog)->text(), "missing.bin");
    dialog.reject();
  });
  EXPECT_EQ(dialogs.chooseFile(window), std::nullopt);
}

}  // namespace
}  // namespace mirvane
