// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the sizing rule, and a real print job to a PDF file read back with pdftoppm.
#include "app/PrintPicture.h"
#include "platform/qt/PluginLibrary.h"
#include "tests/app/GameFixture.h"
#include "tests/files/FileTestSupport.h"

#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

TEST(PrintSize, FitsThePageKeepingProportionsFromTheTopLeft) {
    struct Case {
        int w, h, pageW, pageH, expectW, expectH;
    };
    const Case cases[] = {
        {592, 673, 4960, 7016, 4960, 5638}, // enlarged, then cut to the page width
        {673, 592, 7016, 4960, 5638, 4960}, // the same on its side
        {592, 673, 296, 336, 295, 336},     // shrunk to fit both ways
        {592, 673, 592, 673, 592, 673},     // exactly the page: unchanged
        {400, 100, 1000, 10000, 1000, 250}, // wide picture on a tall page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.pageW << "x" << c.pageH);
        const TPrintSize size = ComputePrintSize(c.w, c.h, c.pageW, c.pageH);
        EXPECT_EQ(size.Width, c.expectW);
        EXPECT_EQ(size.Height, c.expectH);
    }
}

// Every test of this program that prints finds the built printing library, as the game beside
// it does.
class PrintLibraryEnvironment : public testing::Environment {
public:
    void SetUp() override { PrintLibrary().ResetForTesting(PIPPA_PRINT_LIBRARY); }
};
[[maybe_unused]] testing::Environment* const kPrintLibraryEnvironment =
    testing::AddGlobalTestEnvironment(new PrintLibraryEnvironment);

class PrintTest : public GameFixture {
protected:
    QTemporaryDir folder;
};

void AcceptNextPrintDialog(bool accept) {
    QTimer::singleShot(50, [accept] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (accept) {
            static_cast<QDialog*>(dialog)->accept();
        } else {
            static_cast<QDialog*>(dialog)->reject();
        }
    });
}

TEST_F(PrintTest, PrintsTheStageAtTheTopLeftOfThePageAsLargeAsItFits) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QImage lastPrinted;
    AcceptNextPrintDialog(true);
    PrintPicture(*game, form.get(), lastPrinted, printer);
    EXPECT_EQ(lastPrinted.size(), QSize(592, 673));

    const QString base = folder.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdf, base}),
              0);
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());

    // Where the printable area and the picture lie on the rendered page.
    const QRectF paintMm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const double pixelsPerMm = page.width() / printer.pageLayout().fullRect(QPageLayout::Millimeter).width();
    const QRect area = QRectF(paintMm.topLeft() * pixelsPerMm, paintMm.size() * pixelsPerMm).toRect();
    const TPrintSize expected = ComputePrintSize(592, 673, area.width(), area.height());
    auto isWhite = [&page](int x, int y) { return page.pixelColor(x, y).lightness() > 250; };
    // The sky fills the picture inside the window's shape, out to its right edge; outside the
    // shape (the top-left corner) and on the page beyond it is white.
    EXPECT_FALSE(isWhite(area.left() + expected.Width / 10, area.top() + expected.Height / 2));
    EXPECT_FALSE(isWhite(area.left() + expected.Width - 3, area.top() + expected.Height / 2));
    EXPECT_TRUE(isWhite(area.left() + 2, area.top() + 2));
    EXPECT_EQ(lastPrinted.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(isWhite(area.left() + expected.Width / 2, area.top() + expected.Height + 4));
    EXPECT_TRUE(isWhite(area.left() / 2, area.top() + expected.Height / 2)) << "nothing in the margin";
}

TEST_F(PrintTest, ACancelledPrintDialogPrintsNothing) {
    const QString pdf = folder.filePath(QStringLiteral("never.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QImage lastPrinted;
    AcceptNextPrintDialog(false);
    PrintPicture(*game, form.get(), lastPrinted, printer);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(lastPrinted.isNull()) << "the composed picture is kept for the next print";
}

} // namespace
