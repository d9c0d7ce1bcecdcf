// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameAccessible.h"

#include "app/MainForm.h"
#include "app/core/HintTexts.h"
#include "app/core/KeyboardFocus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include <map>
#include <vector>

namespace {

class TGameWindowAccessible;

// The shortcut a toolbar button's hint names after its name ("Ctrl+N" of "New  (Ctrl+N)").
QString shortcutOf(std::int32_t kind) {
    const QString hint = QString::fromStdString(GetHintText(kind));
    const qsizetype open = hint.indexOf(QStringLiteral("  ("));
    if (open < 0 || !hint.endsWith(QLatin1Char(')'))) {
        return {};
    }
    return hint.mid(open + 3, hint.size() - open - 4);
}

// One thing the keyboard can reach. It keeps its layer's address and looks it up in the focus
// order on every question, so a layer freed since answers as nothing; the window's object
// drops it at its next look at the scene.
class TLayerAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TLayerAccessible(TGameWindowAccessible& window, const TLayer* layer) : window_(window), layer_(layer) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    const TLayer* Layer() const { return layer_; }

private:
    // The item while its layer is still reachable.
    std::optional<TFocusItem> Item() const;

    TGameWindowAccessible& window_;
    const TLayer* layer_;
};

// The game's window: its children are the focus order's items.
class TGameWindowAccessible : public QAccessibleWidget {
public:
    explicit TGameWindowAccessible(TMainForm& form) : QAccessibleWidget(&form), form_(&form) {}
    ~TGameWindowAccessible() override {
        for (const auto& [layer, id] : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(Order().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<TFocusItem> order = Order();
        if (index < 0 || static_cast<std::size_t>(index) >= order.size()) {
            return nullptr;
        }
        return InterfaceOf(order[static_cast<std::size_t>(index)].Layer);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const TLayerAccessible*>(child);
        if (item == nullptr) {
            return -1;
        }
        const std::vector<TFocusItem> order = Order();
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i].Layer == item->Layer()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const std::vector<TFocusItem> order = Order();
        // The parts stand in front of everything; among them, the front one first.
        for (const TFocusGroup group :
             {TFocusGroup::Stage, TFocusGroup::Palette, TFocusGroup::Fruits, TFocusGroup::Toolbar}) {
            for (const TFocusItem& item : order) {
                if (item.Group == group && Form()->Keyboard().ScreenRect(*item.Layer).contains(x, y)) {
                    return InterfaceOf(item.Layer);
                }
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const TKeyboardFocus& focus = Form()->Keyboard().Play().Focus();
        const std::optional<TFocusItem> item = focus.Current();
        return focus.Visible() && item ? InterfaceOf(item->Layer) : nullptr;
    }

    TMainForm* Form() const { return form_; }
    std::vector<TFocusItem> Order() const { return form_ ? FocusOrder(form_->Game()) : std::vector<TFocusItem>{}; }

    QAccessibleInterface* InterfaceOf(const TLayer* layer) const {
        const auto found = children_.find(layer);
        if (found != children_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* created = new TLayerAccessible(const_cast<TGameWindowAccessible&>(*this), layer);
        children_[layer] = QAccessible::registerAccessibleInterface(created);
        return created;
    }

    // Tells the reader of parts that came and went and of changed states (the fruit on stage,
    // Undo and Redo becoming available), and forgets the objects of layers that went.
    void SceneChanged() {
        const std::vector<TFocusItem> order = Order();
        for (auto it = children_.begin(); it != children_.end();) {
            const bool present = std::any_of(order.begin(), order.end(),
                                             [&](const TFocusItem& item) { return item.Layer == it->first; });
            if (present) {
                ++it;
                continue;
            }
            QAccessibleEvent gone(QAccessible::accessibleInterface(it->second), QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&gone);
            QAccessible::deleteAccessibleInterface(it->second);
            states_.erase(it->first);
            it = children_.erase(it);
        }
        for (const TFocusItem& item : order) {
            const bool known = children_.count(item.Layer) != 0;
            QAccessibleInterface* child = InterfaceOf(item.Layer);
            if (!known && item.Group == TFocusGroup::Stage) {
                QAccessibleEvent created(child, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&created);
            }
            const QAccessible::State state = child->state();
            const auto last = states_.find(item.Layer);
            if (last != states_.end() &&
                (last->second.disabled != state.disabled || last->second.selected != state.selected)) {
                QAccessible::State changed;
                changed.disabled = last->second.disabled != state.disabled;
                changed.selected = last->second.selected != state.selected;
                QAccessibleStateChangeEvent event(child, changed);
                QAccessible::updateAccessibility(&event);
            }
            states_[item.Layer] = state;
        }
    }

    void FocusMoved() {
        if (QAccessibleInterface* focused = focusChild()) {
            QAccessibleEvent event(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    QPointer<TMainForm> form_;
    // Compared by address only: a layer freed since is dropped at the next look at the scene.
    mutable std::map<const TLayer*, QAccessible::Id> children_;
    std::map<const TLayer*, QAccessible::State> states_;
};

std::optional<TFocusItem> TLayerAccessible::Item() const {
    for (const TFocusItem& item : window_.Order()) {
        if (item.Layer == layer_) {
            return item;
        }
    }
    return std::nullopt;
}

bool TLayerAccessible::isValid() const {
    return window_.Form() != nullptr;
}

QWindow* TLayerAccessible::window() const {
    return window_.window();
}

QAccessibleInterface* TLayerAccessible::parent() const {
    return &window_;
}

QString TLayerAccessible::text(QAccessible::Text type) const {
    const std::optional<TFocusItem> item = Item();
    if (!item || type != QAccessible::Name) {
        return {};
    }
    return QString::fromStdString(FocusName(window_.Form()->Game(), *item->Layer));
}

QAccessible::Role TLayerAccessible::role() const {
    const std::optional<TFocusItem> item = Item();
    return item && item->Group == TFocusGroup::Stage ? QAccessible::Graphic : QAccessible::Button;
}

QAccessible::State TLayerAccessible::state() const {
    QAccessible::State state;
    const std::optional<TFocusItem> item = Item();
    if (!item) {
        state.invalid = true;
        return state;
    }
    TMainForm& form = *window_.Form();
    state.focusable = true;
    const TKeyboardFocus& focus = form.Keyboard().Play().Focus();
    const std::optional<TFocusItem> focused = focus.Current();
    state.focused = focus.Visible() && focused && focused->Layer == layer_ && form.isActiveWindow();
    state.disabled = (item->Layer->Flags & lfDisabled) != 0;
    if (item->Group == TFocusGroup::Fruits) {
        state.selectable = true;
        state.selected = item->Layer->Kind == form.Game().Pictures.CurrentFruit;
    }
    if (item->Group == TFocusGroup::Stage) {
        state.movable = true;
    }
    return state;
}

QRect TLayerAccessible::rect() const {
    const std::optional<TFocusItem> item = Item();
    return item ? window_.Form()->Keyboard().ScreenRect(*item->Layer) : QRect();
}

QStringList TLayerAccessible::actionNames() const {
    const std::optional<TFocusItem> item = Item();
    if (!item) {
        return {};
    }
    if (item->Group == TFocusGroup::Stage) {
        return {setFocusAction()};
    }
    return {pressAction(), setFocusAction()};
}

void TLayerAccessible::doAction(const QString& actionName) {
    const std::optional<TFocusItem> item = Item();
    const bool press = actionName == pressAction() && item && item->Group != TFocusGroup::Stage;
    if (!press && actionName != setFocusAction()) {
        return;
    }
    // Run after the reader's call has been answered: a command may open a modal dialog.
    QPointer<TMainForm> form = window_.Form();
    const TLayer* layer = layer_;
    QTimer::singleShot(0, form, [form, layer, press] {
        if (!form) {
            return;
        }
        for (const TFocusItem& item : FocusOrder(form->Game())) {
            if (item.Layer != layer) {
                continue;
            }
            if (press) {
                form->Keyboard().Play().Activate(*item.Layer);
                form->Keyboard().Refresh();
            } else {
                form->Keyboard().FocusLayer(item.Layer);
            }
            return;
        }
    });
}

QStringList TLayerAccessible::keyBindingsForAction(const QString& actionName) const {
    const std::optional<TFocusItem> item = Item();
    if (actionName != pressAction() || !item || item->Group != TFocusGroup::Toolbar) {
        return {};
    }
    const QString shortcut = shortcutOf(item->Layer->Kind);
    return shortcut.isEmpty() ? QStringList() : QStringList{shortcut};
}

QAccessibleInterface* gameWindowFactory(const QString& /*className*/, QObject* object) {
    if (auto* form = qobject_cast<TMainForm*>(object)) {
        return new TGameWindowAccessible(*form);
    }
    return nullptr;
}

TGameWindowAccessible* windowInterfaceOf(TMainForm& form) {
    return dynamic_cast<TGameWindowAccessible*>(QAccessible::queryAccessibleInterface(&form));
}

} // namespace

void InstallGameAccessibility(TMainForm& form) {
    static const bool installed = [] {
        QAccessible::installFactory(gameWindowFactory);
        return true;
    }();
    (void)installed;
    TMainForm* window = &form;
    form.Keyboard().OnFocusMoved = [window] {
        if (!QAccessible::isActive()) {
            return;
        }
        if (TGameWindowAccessible* accessible = windowInterfaceOf(*window)) {
            accessible->FocusMoved();
        }
    };
    form.Keyboard().OnSceneChanged = [window] {
        if (!QAccessible::isActive()) {
            return;
        }
        if (TGameWindowAccessible* accessible = windowInterfaceOf(*window)) {
            accessible->SceneChanged();
        }
    };
}
