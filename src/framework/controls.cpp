#include "framework/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "framework/application.h"
#include "framework/qt_colors.h"
#include "framework/sysutils.h"

namespace {

// Code that changes ticks must not look like the user ticking.
class TCheckGuard {
 public:
  explicit TCheckGuard(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
  ~TCheckGuard() { Flag = Was; }
  TCheckGuard(const TCheckGuard&) = delete;
  TCheckGuard& operator=(const TCheckGuard&) = delete;

 private:
  bool& Flag;
  bool Was;
};

}  // namespace

TButton::TButton(QWidget* parent, const std::string& caption, TBounds bounds)
    : TControl(parent, bounds) {
  setText(QString::fromStdString(caption));
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}

std::string TButton::Caption() const {
  return (WrappedCaption != nullptr ? WrappedCaption->text() : text()).toStdString();
}

void TButton::SetCaption(const std::string& caption) {
  if (WrappedCaption != nullptr) {
    WrappedCaption->setText(QString::fromStdString(caption));
  } else {
    setText(QString::fromStdString(caption));
  }
}

void TButton::WrapCaption() {
  if (WrappedCaption != nullptr) return;
  WrappedCaption = new QLabel(text(), this);
  WrappedCaption->setWordWrap(true);
  WrappedCaption->setAlignment(Qt::AlignCenter);
  WrappedCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(WrappedCaption);
  setText({});
}

void TButton::Click() {
  click();
}

TPanel::TPanel(QWidget* parent, TBounds bounds) : TControl(parent, bounds) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
}

void TPanel::SetColor(TSystemColor color) {
  QPalette colors = palette();
  const QPalette::ColorRole role =
      color == TSystemColor::MenuBar ? QPalette::Window : QPalette::Button;
  colors.setColor(QPalette::Window, QApplication::palette().color(role));
  setPalette(colors);
}

TLabel::TLabel(QWidget* parent, TBounds bounds) : TControl(parent, bounds) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetFont(const std::string& family, int pixelHeight) {
  QFont labelFont(QString::fromStdString(family));
  labelFont.setPixelSize(pixelHeight);
  setFont(labelFont);
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const std::string& label, TBounds bounds)
    : TControl(parent, bounds), EditLabel(new QLabel(QString::fromStdString(label), parent)) {
  constexpr int LabelHeight = 13;
  constexpr int LabelSpacing = 3;
  EditLabel->setGeometry(bounds.Left, bounds.Top - LabelHeight - LabelSpacing, bounds.Width + 40,
                         LabelHeight);
  EditLabel->setBuddy(this);
}

TUpDown::TUpDown(QWidget* parent, TBounds bounds) : TControl(parent, bounds) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto direction : {TUpDownDirection::Up, TUpDownDirection::Down}) {
    auto* arrow = new QToolButton(this);
    arrow->setArrowType(direction == TUpDownDirection::Up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrow->setObjectName(direction == TUpDownDirection::Up ? "Up" : "Down");
    connect(arrow, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    layout->addWidget(arrow);
  }
}

void TUpDown::Associate(TLabeledEdit* edit) {
  Buddy = edit;
  Buddy->installEventFilter(this);
  SetPosition(CurrentPosition);
}

void TUpDown::SetPosition(int position) {
  CurrentPosition = std::clamp(position, Min, Max);
  // Setting an edit box's text lays it out again; skip that when it already reads right.
  const std::string text = IntToStr(CurrentPosition);
  if (Buddy != nullptr && Buddy->Text() != text) Buddy->SetText(text);
}

void TUpDown::Step(TUpDownDirection direction) {
  Dispatch([this, direction] {
    int from = CurrentPosition;
    if (Buddy != nullptr) {
      try {
        from = StrToInt(Buddy->Text());
      } catch (const EConvertError&) {
        // The handler decides what text that is not a number means.
      }
    }
    const int delta = direction == TUpDownDirection::Up ? 1 : -1;
    const int newValue = std::clamp(from + delta, Min, Max);
    bool allowChange = true;
    if (OnChangingEx) OnChangingEx(allowChange, newValue, direction);
    if (allowChange) SetPosition(newValue);
  });
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Buddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? TUpDownDirection::Up : TUpDownDirection::Down);
      return true;
    }
  }
  return TControl::eventFilter(watched, event);
}

TCheckListBox::TCheckListBox(QWidget* parent, TBounds bounds) : TControl(parent, bounds) {
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* line) {
    Ticks[row(line)] = line->checkState() == Qt::Checked;
    if (!ChangingChecks) Dispatch(OnClickCheck);
  });
}

void TCheckListBox::SetColor(TColor color) {
  QPalette colors = palette();
  colors.setColor(QPalette::Base, ToQColor(color));
  setPalette(colors);
}

void TCheckListBox::SetColumns(int columns) {
  Columns = std::max(1, columns);
  setGridSize(QSize((width() - 2 * frameWidth()) / Columns, ItemHeight));
}

void TCheckListBox::SetItemHeight(int height) {
  ItemHeight = height;
  SetColumns(Columns);
}

void TCheckListBox::SetIntegralHeight() {
  const int frame = 2 * frameWidth();
  const int lines = (height() - frame) / ItemHeight;
  resize(width(), lines * ItemHeight + frame);
  SetColumns(Columns);
}

void TCheckListBox::Assign(const std::vector<std::string>& lines) {
  TCheckGuard guard(ChangingChecks);
  if (std::cmp_equal(count(), lines.size())) {
    // The same number of lines: rewrite them in place rather than build a new list.
    ChangeAllLines([&] {
      for (int i = 0; i < count(); ++i) {
        if (Lines[i] != lines[i]) item(i)->setText(QString::fromStdString(lines[i]));
        if (Ticks[i]) item(i)->setCheckState(Qt::Unchecked);
      }
    });
    Lines = lines;
    Ticks.assign(lines.size(), false);
    return;
  }
  clear();
  Lines = lines;
  Ticks.assign(lines.size(), false);
  for (const std::string& line : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
  }
}

std::vector<bool> TCheckListBox::Checks() const {
  return Ticks;
}

void TCheckListBox::SetChecks(std::span<const bool> checks) {
  if (checks.size() > 0) ItemAt(static_cast<int>(checks.size()) - 1);  // the bound check
  TCheckGuard guard(ChangingChecks);
  ChangeAllLines([&] {
    for (std::size_t i = 0; i < checks.size(); ++i) {
      if (Ticks[i] == checks[i]) continue;
      Ticks[i] = checks[i];
      item(static_cast<int>(i))->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
    }
  });
}

void TCheckListBox::ChangeAllLines(const std::function<void()>& change) {
  {
    const QSignalBlocker quiet(model());
    change();
  }
  if (count() > 0) emit model()->dataChanged(model()->index(0, 0), model()->index(count() - 1, 0));
}

std::string TCheckListBox::Item(int index) const {
  return ItemAt(index)->text().toStdString();
}

bool TCheckListBox::Checked(int index) const {
  ItemAt(index);  // the bound check
  return Ticks[index];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  QListWidgetItem* line = ItemAt(index);
  TCheckGuard guard(ChangingChecks);
  Ticks[index] = checked;
  line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QListWidgetItem* TCheckListBox::ItemAt(int index) const {
  if (index < 0 || index >= count()) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  }
  return item(index);
}

TTimer::TTimer(QObject* owner, int interval) : QTimer(owner) {
  setInterval(interval);
  connect(this, &QTimer::timeout, this, [this] { Dispatch(OnTimer); });
  start();
}
