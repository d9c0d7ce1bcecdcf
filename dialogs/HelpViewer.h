// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/HelpArchive.h"

#include <QTextBrowser>
#include <QWidget>

class QPushButton;

// A browser that takes its pages and pictures from the help file instead of the disk.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent);
    void SetArchive(HelpArchive archive) { archive_ = std::move(archive); }
    bool HasPage(const QString& page) const { return archive_.count(page.toStdString()) != 0; }
    QVariant loadResource(int type, const QUrl& name) override;

    // The address under which a page of the help file is shown.
    static QUrl PageUrl(const QString& page);

private:
    HelpArchive archive_;
};

// The help window: a contents and a back button over the browser.
class THelpViewer : public QWidget {
    Q_OBJECT
public:
    THelpViewer();
    // Shows the page of the help file at path; false when the file cannot be read or has no
    // such page (the window then stays as it was).
    bool ShowTopic(const QString& path, const QString& page);
    // Gives the window its usual size around the point, both cut down as far as needed to
    // keep the whole window, frame included, inside the screen's available area.
    void PlaceAround(QPoint centre);

    THelpBrowser* browser = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitIntoScreen();

    QPoint wantedCentre_;
    bool framePending_ = false;
    QString archivePath_;
    QPushButton* contentsButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
};
