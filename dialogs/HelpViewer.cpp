// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer, built as a library of its own that the game loads on its first help
// request. Its one entry point shows a topic of a help file in the viewer window.
#include "dialogs/HelpViewer.h"

#include "platform/qt/ScreenArea.h"
#include "platform/qt/WindowSystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cstdint>

namespace {

constexpr const char* kScheme = "help";
constexpr const char* kTopicSeparator = "::";
constexpr const char* kContentsPage = "contents.htm";
constexpr std::uint32_t kDisplayTopic = 0;
constexpr QSize kWindowSize(680, 600);

QString pageName(const QUrl& url) {
    QString path = url.path();
    while (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    }
    return path;
}

// A help file named without a folder is found in the current directory; when it is not
// there, beside the program, where the build and the installation put it.
QString locateHelpFile(const QString& name) {
    const QFileInfo info(name);
    if (info.isAbsolute() || info.exists() || QCoreApplication::instance() == nullptr) {
        return info.absoluteFilePath();
    }
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo::exists(besideProgram) ? besideProgram : info.absoluteFilePath();
}

std::optional<HelpArchive> readArchive(const QString& path) {
    return ReadHelpFile(QFile::encodeName(path).toStdString());
}

// How far the window's frame reaches beyond its client area; none before the window manager
// has framed it.
QMargins frameMarginsOf(const QWidget& window) {
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QPointer<THelpViewer>& viewerWindow() {
    static QPointer<THelpViewer> window;
    return window;
}

} // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links between the help pages stay here; any other address goes to the system's browser.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = source().resolved(link);
        if (target.scheme() == QLatin1String(kScheme)) {
            setSource(target);
        } else {
            QDesktopServices::openUrl(target);
        }
    });
}

QUrl THelpBrowser::PageUrl(const QString& page) {
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setPath(QLatin1Char('/') + page);
    return url;
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    const auto entry = archive_.find(pageName(name).toStdString());
    if (entry == archive_.end()) {
        return {};
    }
    const QByteArray bytes(reinterpret_cast<const char*>(entry->second.data()),
                           static_cast<qsizetype>(entry->second.size()));
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
        return QString::fromUtf8(bytes);
    }
    if (type == QTextDocument::ImageResource) {
        return QImage::fromData(bytes);
    }
    return bytes;
}

THelpViewer::THelpViewer() {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(tr("Pippavanta Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser = new THelpBrowser(this);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    contentsButton_ = new QPushButton(tr("Contents"), this);
    backButton_ = new QPushButton(tr("Back"), this);
    backButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(backButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser);
    resize(kWindowSize);

    connect(contentsButton_, &QPushButton::clicked, this,
            [this] { browser->setSource(THelpBrowser::PageUrl(QLatin1String(kContentsPage))); });
    connect(backButton_, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(browser, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
}

void THelpViewer::PlaceAround(QPoint centre) {
    wantedCentre_ = centre;
    FitIntoScreen();
    // Until the window manager has framed the window its frame is unknown; the placement is
    // made again once it is, so that the frame too lies inside the screen.
    framePending_ = frameMarginsOf(*this).isNull();
}

void THelpViewer::FitIntoScreen() {
    const QMargins frame = frameMarginsOf(*this);
    QRect outer(QPoint(0, 0), kWindowSize.grownBy(frame));
    outer.moveCenter(wantedCentre_);
    const QRect fitted = FittedInside(outer, AvailableAreaAt(wantedCentre_));
    resize(fitted.size().shrunkBy(frame));
    // A window's position is that of its frame.
    move(fitted.topLeft());
}

void THelpViewer::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window, as it closes the game's dialogs; the page and the buttons pass
    // it on to here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpViewer::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        if (framePending_ && !frameMarginsOf(*this).isNull()) {
            framePending_ = false;
            FitIntoScreen();
        }
        break;
    default:
        break;
    }
    return handled;
}

bool THelpViewer::ShowTopic(const QString& path, const QString& page) {
    if (path != archivePath_) {
        auto archive = readArchive(path);
        if (!archive || archive->count(page.toStdString()) == 0) {
            return false;
        }
        browser->SetArchive(std::move(*archive));
        browser->clearHistory();
        archivePath_ = path;
    }
    if (!browser->HasPage(page)) {
        return false;
    }
    browser->setSource(THelpBrowser::PageUrl(page));
    return true;
}

// Shows the topic "file::/page" (page defaults to the contents) for command 0; any other
// command does nothing. Returns the viewer window, or nullptr when nothing was shown.
extern "C" Q_DECL_EXPORT void* HtmlHelpA(void* caller, const char* file, std::uint32_t command,
                                         std::uint32_t /*data*/) {
    if (command != kDisplayTopic || file == nullptr) {
        return nullptr;
    }
    const QString topic = QString::fromUtf8(file);
    const qsizetype separator = topic.indexOf(QLatin1String(kTopicSeparator));
    const QString fileName = separator < 0 ? topic : topic.left(separator);
    QString page = separator < 0 ? QString() : pageName(QUrl(topic.mid(separator + 2)));
    if (page.isEmpty()) {
        page = QLatin1String(kContentsPage);
    }

    QPointer<THelpViewer>& window = viewerWindow();
    const bool fresh = window.isNull();
    if (fresh) {
        window = new THelpViewer;
    }
    if (!window->ShowTopic(locateHelpFile(fileName), page)) {
        if (fresh) {
            delete window.data();
        }
        return nullptr;
    }
    if (fresh) {
        // The caller is the game's window: the viewer first opens over its middle, as far as
        // the screen allows; without one, in the middle of the screen.
        const QPoint centre = caller != nullptr ? static_cast<QWidget*>(caller)->window()->frameGeometry().center()
                                                : AvailableAreaAt(QPoint()).center();
        window->PlaceAround(centre);
        // Where the compositor places windows, it opens the viewer over the game instead.
        platform::OpenAsChildOf(*window, static_cast<QWidget*>(caller));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.data();
}
