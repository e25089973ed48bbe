/*
 * Shows each request as a modal Qt dialog run with exec, parented through DialogParent to the
 * progress window while it is visible and otherwise to the given parent. Pick lists parse their
 * column specs, wrap the caller's rows in a read-only table model and size the dialog from font
 * metrics and the screen. The progress calls update the shared ProgressState first and then redraw
 * the TFormMsg, which is created on first use and puts its Esc stop question back through
 * AskYesNo. StepProgress lets pending events run before it steps, so a stop answered Yes is seen
 * on that same step.
 */
#include "ui/QtUserInterface.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/TFormMsg.h"

namespace ui {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// One column of a pick list: its title and, when the caller gave one, its
// width in characters.
struct PickColumn {
    QString title;
    int widthChars = 0;
};

// Splits on tabs. Fewer than three parts makes the first part the whole title, so "Name\tX" gives
// the title "Name" with no width. "Name\t20\tFull name" gives "Full name" and 20, while a width
// that is not a positive number, such as "abc" or "0", gives 0.
PickColumn ParseColumn(const std::string& column) {
    const QStringList parts = ToQt(column).split('\t');
    if (parts.size() < 3) return {parts.value(0), 0};
    bool ok = false;
    const int width = parts[1].trimmed().toInt(&ok);
    return {parts[2], ok && width > 0 ? width : 0};
}

// Reads the caller's rows in place: a list of many thousand employees costs
// no copy and no item objects.
class PickListModel : public QAbstractTableModel {
public:
    // Keeps references only, so both vectors must outlive the model; PickFromList keeps them alive
    // until its dialog, which owns the model, is gone.
    PickListModel(const std::vector<PickColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                  QObject* parent)
        : QAbstractTableModel(parent), columns_(columns), rows_(rows) {}

    // A flat table: only the invisible root has rows, and a valid parent has no children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    // A row shorter than the column list shows empty cells for the missing columns instead of
    // reading past its end.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::vector<std::string>& row = rows_[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        return column < row.size() ? ToQt(row[column]) : QString();
    }
    // Only horizontal titles are given; the vertical header is hidden by PickFromList.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return columns_[static_cast<std::size_t>(section)].title;
    }

private:
    const std::vector<PickColumn>& columns_;
    const std::vector<std::vector<std::string>>& rows_;
};

// No is both the default and the escape button, so Enter or Esc on the box both answer No.
bool Ask(QWidget* parent, const std::string& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ToQt(question),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

QtUserInterface::QtUserInterface(QWidget* parent) : parent_(parent) {}

QtUserInterface::~QtUserInterface() {
    // The QPointer reads null once its Qt parent has deleted the window, and deleting null does
    // nothing.
    delete progressWindow_.data();  // null when its parent took it along already
}

// Null when there is no progress window on screen and no parent, which makes the dialog top-level.
QWidget* QtUserInterface::DialogParent() {
    if (progressWindow_ != nullptr && progressWindow_->isVisible()) return progressWindow_;
    return parent_;
}

void QtUserInterface::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), ToQt(text), QMessageBox::Ok,
                    DialogParent());
    box.exec();
}

void QtUserInterface::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), ToQt(text), QMessageBox::Ok, DialogParent());
    box.exec();
}

bool QtUserInterface::AskYesNo(const std::string& question) {
    return Ask(DialogParent(), question);
}

std::optional<std::string> QtUserInterface::InputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string& defaultValue) {
    QInputDialog dialog(DialogParent());
    dialog.setObjectName("InputBox");
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setTextValue(ToQt(defaultValue));
    // Cancel gives nullopt, but an accepted empty field gives an empty string.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtUserInterface::PickFolder(const std::string& caption, const std::string& start) {
    // Qt's own dialog: the same everywhere, also offscreen and under test.
    QFileDialog dialog(DialogParent(), ToQt(caption), ToQt(start));
    dialog.setObjectName("FolderPicker");
    dialog.setFileMode(QFileDialog::Directory);
    // setOptions replaces the whole option set; Qt's own dialog is kept instead of the native one.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no usable selection also counts as a cancel.
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front().toStdString();
}

std::optional<int> QtUserInterface::PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                                 const std::vector<std::vector<std::string>>& rows) {
    // Declared before the dialog, so it is destroyed after the dialog and the model that refers to
    // it.
    std::vector<PickColumn> parsed;
    parsed.reserve(columns.size());
    for (const std::string& column : columns) parsed.push_back(ParseColumn(column));

    QDialog dialog(DialogParent());
    dialog.setObjectName("PickListDialog");
    dialog.setWindowTitle(ToQt(caption));

    // The table is a child of the dialog and the model a child of the table, so both go when the
    // dialog leaves scope.
    auto* table = new QTableView(&dialog);
    table->setObjectName("PickListTable");
    auto* model = new PickListModel(parsed, rows, table);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A width in characters gives the column room for that many average
    // characters, or for its title when that is longer.
    const QFontMetrics metrics = table->fontMetrics();
    const QFontMetrics headerMetrics = table->horizontalHeader()->fontMetrics();
    int totalWidth = 0;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const int column = static_cast<int>(i);
        // The 16 pixels leave room beside the title text. A given width uses the larger value:
        // with an average character of 7 pixels and 10 characters, the column gets 7 × 10 + 12 =
        // 82 pixels, unless the title needs more.
        const int titleWidth = headerMetrics.horizontalAdvance(parsed[i].title) + 16;
        int width = 0;
        if (parsed[i].widthChars > 0) {
            width = std::max(metrics.averageCharWidth() * parsed[i].widthChars + 12, titleWidth);
        } else {
            // Without a given width, the column is first fitted to its contents and then widened
            // to the title if needed.
            table->resizeColumnToContents(column);
            width = std::max(table->columnWidth(column), titleWidth);
        }
        table->setColumnWidth(column, width);
        totalWidth += width;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setObjectName("PickListOk");
    cancel->setObjectName("PickListCancel");
    // Enter triggers the default Ok, which accepts like a double click on a valid cell.
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(table, &QAbstractItemView::doubleClicked, &dialog, [&dialog](const QModelIndex& index) {
        if (index.isValid()) dialog.accept();
    });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);

    // Preselecting the first row lets Enter pick it at once. An empty list has no selection, so
    // even Ok returns nullopt.
    if (!rows.empty()) table->selectRow(0);
    table->setFocus();

    // Falls back to the primary screen, and to an assumed 1024×768 when no screen is known.
    const QScreen* screen = DialogParent() != nullptr ? DialogParent()->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
    const int frame = 2 * table->frameWidth() + 2 * layout->contentsMargins().left() +
                      table->verticalScrollBar()->sizeHint().width();
    // Room for the rows up to a screenful of fifteen; a long list scrolls.
    const int visibleRows = std::clamp(static_cast<int>(rows.size()), 5, 15);
    const QMargins margins = layout->contentsMargins();
    const int height = table->horizontalHeader()->sizeHint().height() +
                       visibleRows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth() +
                       table->horizontalScrollBar()->sizeHint().height() + layout->spacing() +
                       buttons->sizeHint().height() + margins.top() + margins.bottom();
    // The width is at least 320 pixels and at most nine tenths of the screen. On a 1920 pixel wide
    // area the cap is 1728. The height is capped the same way.
    dialog.resize(std::clamp(totalWidth + frame, 320, available.width() * 9 / 10),
                  std::min(height, available.height() * 9 / 10));

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QModelIndex current = table->currentIndex();
    // Requires the current row to be selected as well, so Ok with no selected row picks nothing.
    if (!current.isValid() || !table->selectionModel()->isRowSelected(current.row(), {})) return std::nullopt;
    return current.row();
}

// Built with the parent set at first use, so later SetParent calls do not move it. The stop
// question goes through AskYesNo, so it is parented to the visible progress window.
TFormMsg& QtUserInterface::ProgressWindow() {
    if (progressWindow_ == nullptr) {
        progressWindow_ = new TFormMsg(
            progress_, [this](const std::string& question) { return AskYesNo(question); }, parent_);
    }
    return *progressWindow_;
}

void QtUserInterface::ShowProgress(int maximum, const std::string& text) {
    progress_.Show(maximum, text);
    // Refresh shows, centres and focuses the window when the model has just become visible.
    ProgressWindow().Refresh();
}

bool QtUserInterface::StepProgress() {
    // Must run before Step: a pending Esc reaches TFormMsg here, so its Yes answer is returned by
    // this very step.
    QCoreApplication::processEvents();
    const bool goOn = progress_.Step();
    // Only the bar moves per step. Before any ShowProgress there is no window to update.
    if (progressWindow_ != nullptr) progressWindow_->RefreshPosition();
    return goOn;
}

void QtUserInterface::CloseProgress() {
    progress_.Close();
    // Refresh hides the window now that the model is no longer visible.
    if (progressWindow_ != nullptr) progressWindow_->Refresh();
}

}  // namespace ui
