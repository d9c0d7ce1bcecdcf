// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmAbout.h"

#include "dialogs/HtmlHlp.h"

#include "graphics/ListOfImages.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#ifndef PIPPA_HOMEPAGE_URL
#define PIPPA_HOMEPAGE_URL "help:contents.htm"
#endif
#ifndef PIPPA_CONTACT_URL
#define PIPPA_CONTACT_URL "help:problems.htm"
#endif

namespace {

constexpr QSize kDesignedClientSize(310, 207);
constexpr QSize kButtonSize(75, 25);
constexpr int kButtonFromBottom = 7;
constexpr QPoint kVersionPosition(100, 48);
constexpr QPoint kHomepagePosition(100, 80);
constexpr QPoint kContactPosition(100, 96);
constexpr QRect kBevelGeometry(0, 120, 310, 4);
constexpr QPoint kTitlePosition(5, 5);
constexpr int kIconLeft = 35;
constexpr int kIconBelowVersion = 10;
constexpr const char* kTitleImage = "ttlb";
constexpr const char* kIconImage = "iconmain";
// An address of a page of the game's own help, and the help file it is in.
constexpr const char* kHelpScheme = "help:";
constexpr const char* kHelpFileTopic = "fruits.chm::/";

// Which address a link label opens.
constexpr const char* kTagProperty = "tag";
constexpr int kHomepageTag = 0;
constexpr int kContactTag = 1;

// Link colours: pure red under the pointer, pure blue otherwise.
constexpr QRgb kLinkHoverColour = qRgb(255, 0, 0);
constexpr QRgb kLinkColour = qRgb(0, 0, 255);

void setTextColour(QLabel* label, QRgb colour) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    label->setPalette(colours);
}

QLabel* makeLabel(QWidget* parent, const QString& text, const char* name, QPoint position) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(position);
    label->adjustSize();
    // A press on a label is the label's own, as on any control: it starts no drag.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

} // namespace

QString TfrmAbout::HomepageUrl() {
    return QStringLiteral(PIPPA_HOMEPAGE_URL);
}
QString TfrmAbout::ContactUrl() {
    return QStringLiteral(PIPPA_CONTACT_URL);
}

QString TfrmAbout::HelpPageOf(const QString& address) {
    const QLatin1String scheme(kHelpScheme);
    return address.startsWith(scheme) ? address.mid(scheme.size()) : QString();
}

QString TfrmAbout::LinkText(const QString& address) {
    return HelpPageOf(address).isEmpty() ? address : tr("Pippavanta Help");
}

TfrmAbout::TfrmAbout(QWidget* owner) : TSkinnedDialog(owner, kDesignedClientSize) {
    setObjectName(QStringLiteral("frmAbout"));
    btnOk = new QPushButton(tr("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->resize(kButtonSize);
    btnOk->setDefault(true);
    PrepareControl(btnOk, true);
    btnOk->setCursor(Qt::PointingHandCursor);

    lblVersion = makeLabel(this, tr("Version 2.2"), "lblVersion", kVersionPosition);
    Label5 = makeLabel(this, LinkText(HomepageUrl()), "Label5", kHomepagePosition);
    Label6 = makeLabel(this, tr("Contact us"), "Label6", kContactPosition);
    Label5->setProperty(kTagProperty, kHomepageTag);
    Label6->setProperty(kTagProperty, kContactTag);
    for (QLabel* link : {Label5, Label6}) {
        setTextColour(link, kLinkColour);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(kBevelGeometry);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setAttribute(Qt::WA_NoMousePropagation);

    connect(btnOk, &QPushButton::clicked, this, &TfrmAbout::btnOkClick);
    FormCreate();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::PlaceControlsAfterRounding() {
    btnOk->move((width() - btnOk->width()) / 2, height() - btnOk->height() - kButtonFromBottom);
}

void TfrmAbout::AddDialogPictures() {
    const std::int32_t title = DialogImages->AddImage(kTitleImage);
    DialogLayers->AddLayer(kTitlePosition.x(), kTitlePosition.y(), title, dmCopy, lfStage);
    const std::int32_t icon = DialogImages->AddImage(kIconImage);
    DialogLayers->AddLayer(kIconLeft, lblVersion->y() + kIconBelowVersion, icon, dmCopy, lfStage);
}

void TfrmAbout::btnOkClick() {
    close();
}

void TfrmAbout::Label5Click(QLabel* label) {
    const int tag = label->property(kTagProperty).toInt();
    QString address;
    if (tag == kHomepageTag) {
        address = HomepageUrl();
    } else if (tag == kContactTag) {
        address = ContactUrl();
    } else {
        return;
    }
    const QString helpPage = HelpPageOf(address);
    if (!helpPage.isEmpty()) {
        // The help window could not be used while this modal dialog is up: it opens after.
        helpPageToOpen_ = helpPage;
        close();
        return;
    }
    // Whether a browser opened is not looked at: a link that cannot be opened stays silent.
    QDesktopServices::openUrl(QUrl(address));
}

void TfrmAbout::Label5MouseEnter(QLabel* label) {
    setTextColour(label, kLinkHoverColour);
}

void TfrmAbout::Label6MouseLeave(QLabel* label) {
    setTextColour(label, kLinkColour);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    if (link != nullptr && (link == Label5 || link == Label6)) {
        switch (event->type()) {
        case QEvent::Enter:
            Label5MouseEnter(link);
            break;
        case QEvent::Leave:
            Label6MouseLeave(link);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && link->rect().contains(mouse->position().toPoint())) {
                Label5Click(link);
            }
            break;
        }
        default:
            break;
        }
    }
    return TSkinnedDialog::eventFilter(watched, event);
}

void ShowAboutDialog(QWidget* owner) {
    TfrmAbout dialog(owner);
    dialog.exec();
    if (!dialog.HelpPageToOpen().isEmpty()) {
        const QByteArray topic = (QLatin1String(kHelpFileTopic) + dialog.HelpPageToOpen()).toUtf8();
        HtmlHelp(owner, topic.constData(), HH_DISPLAY_TOPIC, 0);
    }
}
