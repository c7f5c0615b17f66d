#include "CommandKeys.h"

#include "GridView.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace harumoa {
namespace {

const char* const CommandProperty = "harumoaCommand";
const char* const ShortcutProperty = "harumoaShortcut";

// The caption a command shows now (some change with the screen's state).
QString CaptionOf(const QWidget* button) {
    for (const QLabel* label : button->findChildren<QLabel*>())
        if (label->pixmap().isNull() && !label->text().isEmpty()) return label->text();
    return {};
}

// The ring drawn inside a command while it has the focus: a light band
// with a dark line inside, so it shows on dark and on light backs alike.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(255, 214, 0), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};

// Watches one command: keys, focus and size.
class CommandBehaviour : public QObject {
public:
    CommandBehaviour(QWidget* button, QWidget* clickTarget)
        : QObject(button), button_(button), target_(clickTarget ? clickTarget : button),
          ring_(new FocusRing(button)) {
        button->installEventFilter(this);
    }

    void Activate() {
        QPointer<QWidget> target = target_;
        if (!target || !button_->isEnabled()) return;
        const QPointF centre = QRectF(target->rect()).center();
        const QPointF global = target->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // The press may already have switched the screen or removed the
        // button; the release goes only where it still can.
        if (!target) return;
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            const bool acts = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                              key->key() == Qt::Key_Space;
            if (!acts || mods != Qt::NoModifier) return false;
            if (!key->isAutoRepeat()) Activate();
            return true;
        }
        case QEvent::FocusIn:
            ring_->setGeometry(button_->rect());
            ring_->raise();
            ring_->show();
            if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason)
                Hover();
            return false;
        case QEvent::FocusOut: ring_->hide(); return false;
        case QEvent::ToolTip:
            // The tooltip names the caption shown now.
            if (const QString caption = CaptionOf(button_); !caption.isEmpty())
                button_->setToolTip(
                    CommandToolTip(caption, button_->property(ShortcutProperty).value<QKeySequence>()));
            return false;
        case QEvent::Resize: ring_->setGeometry(button_->rect()); return false;
        default: return false;
        }
    }

private:
    // What the mouse entering the command does: the screens paint its
    // caption and show its help sentence.
    void Hover() {
        QPointer<QWidget> target = target_;
        for (QWidget* widget : {button_, target.data()}) {
            if (!widget) continue;
            const QPointF centre = QRectF(widget->rect()).center();
            const QPointF global = widget->mapToGlobal(centre);
            QEnterEvent enter(centre, centre, global);
            QApplication::sendEvent(widget, &enter);
            if (!widget) return;
            QMouseEvent move(QEvent::MouseMove, centre, global, Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
            if (widget == target.data()) break;
        }
    }

    QWidget* button_;
    QPointer<QWidget> target_;
    FocusRing* ring_;
};

CommandBehaviour* BehaviourOf(QWidget* button) {
    if (!button) return nullptr;
    for (QObject* child : button->children())
        if (auto* behaviour = dynamic_cast<CommandBehaviour*>(child)) return behaviour;
    return nullptr;
}

// Commands appear to assistive tools as buttons named by their caption,
// with the press action.
class CommandAccessible : public QAccessibleWidget {
public:
    explicit CommandAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return CaptionOf(widget());
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) ActivateCommand(widget());
    }
};

QAccessibleInterface* CommandFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(CommandProperty).toBool()) return new CommandAccessible(widget);
    return nullptr;
}

bool TakesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled();
}

// The widgets of one container in reading order, each with what it holds.
void CollectInReadingOrder(QWidget* container, std::vector<QWidget*>& out) {
    std::vector<QWidget*> children;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden()) continue;
        children.push_back(child);
    }
    // Lines: widgets whose vertical extents overlap the line's first one.
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    std::vector<std::vector<QWidget*>> lines;
    int lineBottom = -1;
    for (QWidget* child : children) {
        if (lines.empty() || child->y() >= lineBottom) {
            lines.push_back({});
            lineBottom = child->y() + std::max(1, child->height()) / 2;
        }
        lines.back().push_back(child);
    }
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        for (QWidget* child : line) {
            if (TakesTab(child)) out.push_back(child);
            // The parts of a compound input or a table are its own affair.
            if (qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child) ||
                qobject_cast<QAbstractItemView*>(child))
                continue;
            CollectInReadingOrder(child, out);
        }
    }
}

bool IsInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Whether widget has a name of its own or a label that names it (a table
// takes no name from a label: it gets the label's words as its own).
bool HasName(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) return true;
    if (qobject_cast<const QAbstractItemView*>(widget)) return false;
    for (const QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget) return true;
    return false;
}

// A label's words without the marks of a shortcut or a colon at the end.
QString NameFromLabel(const QLabel* label) {
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text.chop(1);
    return text;
}

// Whether label is part of what the user sees with input: inside the same
// part of root (not the help line above a screen), and shown whenever the
// input's part is, and the other way round (not a label of another screen
// lying at the same place), and not the caption of a command.
bool SeenWith(const QLabel* label, const QWidget* input, const QWidget* root) {
    const QWidget* common = input->parentWidget();
    while (common && common != root && !common->isAncestorOf(label)) common = common->parentWidget();
    for (const QWidget* w = label->parentWidget(); w && w != common; w = w->parentWidget())
        if (w->property(CommandProperty).toBool()) return false;
    return common && common != root && label->isVisibleTo(common) && input->isVisibleTo(common);
}

// The label of an input: on its line and ending just before it, or above
// it and overlapping it sideways, at most 40 pixels away; the nearest wins.
QLabel* LabelOf(const QWidget* input, QWidget* root) {
    const QRect box(input->mapTo(root, QPoint(0, 0)), input->size());
    QLabel* best = nullptr;
    int bestDistance = 0;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull() || label->buddy()) continue;
        if (label->isAncestorOf(input) || !SeenWith(label, input, root)) continue;
        const QRect text(label->mapTo(root, QPoint(0, 0)), label->size());
        int distance = -1;
        const bool sameLine = text.top() < box.bottom() && box.top() < text.bottom();
        const bool sideways = text.left() < box.right() && box.left() < text.right();
        if (sameLine && text.right() <= box.left() + 2) distance = box.left() - text.right();
        else if (sideways && text.bottom() <= box.top() + 2) distance = box.top() - text.bottom();
        if (distance < 0 || distance > 40) continue;
        if (!best || distance < bestDistance) best = label, bestDistance = distance;
    }
    return best;
}

QString FrameCaptionOf(const QWidget* input) {
    for (const QWidget* w = input->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(w); group && !group->title().isEmpty())
            return group->title();
        if (w->isWindow()) break;
    }
    return {};
}

// Moves the focus out of a container that is being hidden. The hide event
// comes before Qt looks for a new focus widget, so Qt finds the focus
// already outside and leaves it there.
class FocusKeeper : public QObject {
public:
    FocusKeeper(QWidget* container, std::function<QWidget*()> next)
        : QObject(container), container_(container), next_(std::move(next)) {
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != container_ || event->type() != QEvent::Hide || event->spontaneous()) return false;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != container_ && !container_->isAncestorOf(focus))) return false;
        QWidget* next = next_();
        if (next && next->isVisible() && next->isEnabled() && !container_->isAncestorOf(next))
            next->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QWidget* container_;
    std::function<QWidget*()> next_;
};

}  // namespace

void FocusOnHide(QWidget* container, std::function<QWidget*()> next) {
    new FocusKeeper(container, std::move(next));
}

void NameInputsByTheirLabels(QWidget* root) {
    for (QWidget* input : root->findChildren<QWidget*>()) {
        if (!IsInput(input) || HasName(input) || !(input->focusPolicy() & Qt::TabFocus)) continue;
        if (qobject_cast<QComboBox*>(input->parentWidget())) continue;  // a combo box's own editor
        if (QLabel* label = LabelOf(input, root)) {
            // A label beside the input names it while its text changes;
            // tables and a label elsewhere in the screen take its words.
            label->setBuddy(input);
            if (qobject_cast<QAbstractItemView*>(input) || label->parentWidget() != input->parentWidget())
                input->setAccessibleName(NameFromLabel(label));
        } else if (const QString caption = FrameCaptionOf(input); !caption.isEmpty()) {
            input->setAccessibleName(caption);
        }
    }
}

QString CommandToolTip(const QString& caption, const QKeySequence& shortcut) {
    if (shortcut.isEmpty()) return caption;
    return QStringLiteral("%1 (%2)").arg(caption, shortcut.toString(QKeySequence::NativeText));
}

void SetCommandName(QWidget* button, const QString& caption, const QKeySequence& shortcut) {
    // A picture button's name is the caption it shows; a plain button is
    // named here.
    if (!button->property(CommandProperty).toBool()) button->setAccessibleName(caption);
    button->setProperty(ShortcutProperty, QVariant::fromValue(shortcut));
    button->setToolTip(CommandToolTip(caption, shortcut));
}

void MakeKeyboardCommand(QWidget* button, const QString& caption, QWidget* clickTarget) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(CommandFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    button->setProperty(CommandProperty, true);
    // Tab reaches it; a mouse click keeps the focus where it was, as before.
    button->setFocusPolicy(Qt::TabFocus);
    if (button->toolTip().isEmpty()) SetCommandName(button, caption);
    if (!BehaviourOf(button)) new CommandBehaviour(button, clickTarget);
}

void ActivateCommand(QWidget* button) {
    if (CommandBehaviour* behaviour = BehaviourOf(button)) behaviour->Activate();
}

void PickWithKeys(GridView* view) {
    QObject::connect(view, &GridView::keyDown, view, [view](int key, Qt::KeyboardModifiers modifiers) {
        const bool picks = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (!picks || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return;
        const Grid& grid = view->Table();
        const int row = grid.Row();
        const int col = grid.Col();
        if (row < 0 || col < 0) return;
        const QPointer<GridView> alive(view);
        view->Table().SetMousePosition(row, col);
        const QRect cell = view->CellRect(row, col);
        emit view->mouseDown(Qt::LeftButton, Qt::NoModifier, row, col, cell.center());
        if (alive) emit view->cellClicked(row, col);
    });
}

void SetReadingTabOrder(QWidget* root) {
    std::vector<QWidget*> order;
    CollectInReadingOrder(root, order);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace harumoa
