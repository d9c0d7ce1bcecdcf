// SPDX-License-Identifier: GPL-3.0-or-later
// Open pointed at a file that is no scene file, through the shortcut as a player does it.
#include "tests/monkey/GameSession.h"
#include "tests/monkey/LayerInvariants.h"
#include "tests/monkey/ModalAnswerer.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The error is shown and the game goes on. Under the sanitizers this also checks that
// reporting it leaves nothing behind: an error thrown through the toolkit's event delivery
// skips the toolkit's own clean-up there, which the leak check at exit reports.
TEST(ForeignFile, OpeningAFileThatIsNoSceneFileReportsTheErrorAndLeaksNothing) {
    TGameSession session;
    TModalAnswerer answerer(session.FilesFolder(), 1);
    const QString path = session.FilesFolder() + QStringLiteral("/picture.mvs");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM this is a picture's header, not a compressed scene");
    file.close();

    answerer.Script({true, path, 0});
    session.Key(Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();

    ASSERT_EQ(session.Messages().messages.size(), 1U);
    EXPECT_EQ(session.Messages().messages[0].caption, "Error");
    EXPECT_EQ(CheckGameInvariants(session.Game()), "");
    EXPECT_EQ(session.Game().Scene.ActiveScene->LayerCount(), 0);
}

} // namespace
