/*
 * The Qt window for the query editor: it builds the code and description boxes, the line grid, the
 * field dictionary list and the buttons, forwards every key, click and edit to TFormQuery, and
 * redraws itself from the model afterwards. Most actions go through Act, which first commits any
 * open grid editor, runs the model call, shows any exception through the model, and then calls
 * Refresh. Refresh sets refreshing_ while it writes the model's values into the widgets, so that
 * the signals those writes raise are not taken as user input. Cell editors hand their text back
 * through a queued call, which CommitGridEdit flushes before any other action so the model sees
 * the edit first.
 */
#include "query/TFormQueryView.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "query/TFormQuery.h"
#include "query/TFormQueryRpt.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PreviewWindow.h"
#include "util/TFormCalendarView.h"

namespace query {

using Column = TFormQuery::Column;

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// Grid column indexes are cast straight onto Column's enumerators, so the grid's columns must stay
// in the enum's order, Status = 0 up to Relation = 6.
Column ColumnAt(int column) { return static_cast<Column>(column); }

// A width in characters: room for that many average characters or for the
// title, whichever is wider.
int CharsWidth(const QWidget& widget, int chars, const QString& title) {
    // Example: with an average character of 7 pixels, 8 characters give 7 * 8 + 12 = 68; a title
    // 50 pixels wide needs 70, so the column gets 70.
    const int text = widget.fontMetrics().averageCharWidth() * chars + 12;
    return std::max(text, widget.fontMetrics().horizontalAdvance(title) + 20);
}

// Sets the wait cursor for the lifetime of the object and restores it in the destructor, so the
// cursor comes back even when the guarded work throws.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Focus changes for any other reason drive the model's enter and leave steps in eventFilter; these
// two reasons are ignored so a message box or a popup list does not count as leaving the box.
bool IsUserFocusChange(Qt::FocusReason reason) {
    // A box or a list popping up takes the focus only for a while.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// The line grid: hands its keys and its editors' texts to the window, which
// passes them to the model; the cells show only what the model holds.
class QueryLineGrid : public QTableWidget {
public:
    // The window owns the grid as a child; view_ is the window that receives the keys the grid
    // does not handle itself.
    QueryLineGrid(TFormQueryView& view, QWidget* parent) : QTableWidget(parent), view_(view) {}

    // Hands an open editor's text on and closes it.
    void CommitEdit() {
        // Only an open editor has text to hand over; with none, nothing is sent and nothing
        // closes.
        if (state() != QAbstractItemView::EditingState) return;
        QWidget* editor = focusedEditor();
        if (editor == nullptr) return;
        // commitData reaches LineDelegate::setModelData, which queues the text for the window
        // rather than writing it into the cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // Keys the model acts on go to the window and stop here; every other key falls through to the
    // table's own handling.
    void keyPressEvent(QKeyEvent* event) override {
        const Column column = ColumnAt(currentColumn());
        switch (event->key()) {
            case Qt::Key_F2:
                // F2 in any other column reaches the base class, where it opens the cell editor as
                // the edit triggers allow.
                if (column == Column::Value) {
                    view_.ValueLookup();
                    return;
                }
                break;
            case Qt::Key_F4:
                view_.GridKey(Qt::Key_F4);
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter is swallowed in every column, and only REL passes it on; Enter typed
                // inside an open editor is handled by that editor and never reaches this method.
                if (column == Column::Relation) view_.GridKey(Qt::Key_Return);
                return;
            case Qt::Key_Insert:
                view_.GridKey(Qt::Key_Insert);
                return;
            case Qt::Key_Down:
                // As in a table of records: down from the last line starts a new one.
                if (event->modifiers() == Qt::NoModifier && currentRow() == rowCount() - 1) {
                    view_.GridKey(Qt::Key_Insert);
                    return;
                }
                break;
            case Qt::Key_Escape:
                // Ignored so the key goes up to the dialog, whose keyPressEvent sends Esc to the
                // model.
                event->ignore();
                return;
            default:
                break;
        }
        QTableWidget::keyPressEvent(event);
    }

private:
    QWidget* focusedEditor() const {
        // The editor is found as the focused widget inside the viewport; an editor without the
        // focus is not committed.
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && viewport()->isAncestorOf(focus) ? focus : nullptr;
    }

    TFormQueryView& view_;
};

namespace {

// Cell editors: the OP and REL choices as lists, the other columns as text
// boxes cut to the column's size. Whatever the editor holds goes to the
// window, not into the cell.
class LineDelegate : public QStyledItemDelegate {
public:
    using Commit = std::function<void(int row, int column, const QString& text)>;
    // commit receives the edited cell's row and column and the editor's text.
    LineDelegate(Commit commit, QObject* parent) : QStyledItemDelegate(parent), commit_(std::move(commit)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const Column column = ColumnAt(index.column());
        if (column == Column::Op || column == Column::Relation) {
            auto* box = new QComboBox(parent);
            box->setObjectName(column == Column::Op ? "opEditor" : "relationEditor");
            const auto& choices = column == Column::Op ? TFormQuery::OpChoices() : TFormQuery::RelationChoices();
            for (const std::string& choice : choices) box->addItem(ToQt(choice));
            // A choice from the list is the edit; no Enter needed.
            auto* self = const_cast<LineDelegate*>(this);
            // activated fires only for the user's choice, not for setCurrentIndex in
            // setEditorData, so opening the editor never commits by itself.
            QObject::connect(box, &QComboBox::activated, box, [self, box](int) {
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            return box;
        }
        // The base editor is cut to a size only when it is a line edit; otherwise the cast gives
        // null and the editor is returned as created.
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit != nullptr) {
            edit->setObjectName("cellEditor");
            switch (column) {
                case Column::Status:
                case Column::Status2:
                    // STATUS columns take at most 3 characters and VALUE at most 40; the other
                    // text columns are not cut here.
                    edit->setMaxLength(3);
                    break;
                case Column::Value:
                    edit->setMaxLength(40);
                    break;
                default:
                    break;
            }
        }
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Nothing chosen yet: the first key typed finds the first choice it begins.
            box->setCurrentIndex(index.data().toString().isEmpty() ? -1 : box->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // The model argument is never written: cells change only when RefreshGrid copies texts from
    // TFormQuery.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else
            return;
        // Once the editor is closed: the model may move to another line
        // (a REL choice appends one), and moving the grid's current cell
        // while its editor is open would commit the edit a second time.
        QMetaObject::invokeMethod(
            parent(), [commit = commit_, row = index.row(), column = index.column(), text] { commit(row, column, text); },
            Qt::QueuedConnection);
    }

private:
    Commit commit_;
};

}  // namespace

// The model's date picker is set to the calendar dialog with this window as its parent, for VALUE
// lookups on date lines.
TFormQueryView::TFormQueryView(TFormQuery& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("FormQuery");
    setWindowTitle(TFormQuery::kCaption);
    BuildControls();
    model_.SetDatePicker([this] { return util::TFormCalendarView::PickDate(this); });
}

TFormQueryView::~TFormQueryView() {
    // The model outlives the window; its picker must not point at it.
    model_.SetDatePicker({});
}

QTableWidget& TFormQueryView::Grid() const { return *grid_; }

void TFormQueryView::BuildControls() {
    auto* codeLabel = new QLabel(TFormQuery::kCodeCaption, this);
    codeBox_ = new QComboBox(this);
    codeBox_->setObjectName("codeBox");
    codeBox_->setEditable(true);
    codeBox_->setInsertPolicy(QComboBox::NoInsert);
    // The typed code is cut to kCodeWidth characters, 8, before the model sees it.
    codeBox_->lineEdit()->setMaxLength(static_cast<int>(TFormQuery::kCodeWidth));
    // Two columns, code and description, shown through a table view as the combo box's popup list.
    codeListModel_ = new QStandardItemModel(0, 2, codeBox_);
    std::vector<QString> codeTitles;
    // Each entry's third tab-separated section is taken as its title; the first two entries title
    // the two columns.
    for (const std::string& column : TFormQuery::CodeListColumns()) codeTitles.push_back(ToQt(column).section('\t', 2));
    codeListModel_->setHorizontalHeaderLabels({codeTitles[0], codeTitles[1]});
    auto* codeList = new QTableView(codeBox_);
    codeList->setObjectName("codeList");
    codeList->verticalHeader()->hide();
    codeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    codeList->horizontalHeader()->setStretchLastSection(true);
    codeList->horizontalHeader()->setHighlightSections(false);
    codeList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    codeBox_->setModel(codeListModel_);
    codeBox_->setView(codeList);
    // Model column 0 makes the combo's edit text show the code, not the description.
    codeBox_->setModelColumn(0);
    codeList->setColumnWidth(0, CharsWidth(*codeList, 8, codeTitles[0]));
    codeList->setMinimumWidth(CharsWidth(*codeList, 8, codeTitles[0]) + CharsWidth(*codeList, 30, codeTitles[1]) + 24);
    codeBox_->setMinimumWidth(CharsWidth(*codeBox_, 10, {}) + 24);
    codeLabel->setBuddy(codeBox_);

    auto* descriptionLabel = new QLabel(TFormQuery::kDescriptionCaption, this);
    descriptionBox_ = new QLineEdit(this);
    descriptionBox_->setObjectName("descriptionBox");
    descriptionBox_->setMaxLength(static_cast<int>(TFormQuery::kDescriptionWidth));
    descriptionBox_->setMinimumWidth(CharsWidth(*descriptionBox_, 32, {}));
    descriptionLabel->setBuddy(descriptionBox_);

    grid_ = new QueryLineGrid(*this, this);
    grid_->setObjectName("lineGrid");
    const auto& titles = TFormQuery::GridTitles();
    grid_->setColumnCount(static_cast<int>(titles.size()));
    QStringList gridTitles;
    for (const std::string& title : titles) gridTitles << ToQt(title);
    grid_->setHorizontalHeaderLabels(gridTitles);
    grid_->verticalHeader()->hide();
    // Each row is one font line high plus 8 pixels, which also sizes the grid's minimum height of
    // 12 rows below.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click is left out of the edit triggers because it runs the VALUE lookup instead.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    grid_->setItemDelegate(new LineDelegate(
        [this](int row, int column, const QString& text) { GridCellEdited(row, column, text); }, this));
    int gridWidth = 0;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // GridWidths gives characters per column; CharsWidth turns each into pixels, and the sum
        // sets the grid's minimum width.
        const int width = CharsWidth(*grid_, TFormQuery::GridWidths()[i], gridTitles[static_cast<int>(i)]);
        grid_->setColumnWidth(static_cast<int>(i), width);
        gridWidth += width;
    }
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumWidth(gridWidth + 2 * grid_->frameWidth() + 20);
    grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 12);
    // Disabled until RefreshGrid copies the model's GridEnabled.
    grid_->setEnabled(false);
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { GridCurrentChanged(row, column); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { GridTitleClicked(column); });
    // The clicked cell is made current first, which saves the previous line, before the lookup
    // runs on it.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        GridCurrentChanged(row, column);
        ValueLookup();
    });

    // The hint's CR LF becomes a plain newline so the label shows two lines.
    hint_ = new QLabel(ToQt(TFormQuery::kGridHint).replace("\r\n", "\n"), this);
    hint_->setObjectName("gridHint");

    dictionaryList_ = new QTableWidget(0, 2, this);
    dictionaryList_->setObjectName("dictionaryList");
    dictionaryList_->setHorizontalHeaderLabels({"No", "HEADING"});
    dictionaryList_->verticalHeader()->hide();
    dictionaryList_->verticalHeader()->setDefaultSectionSize(dictionaryList_->fontMetrics().height() + 8);
    dictionaryList_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dictionaryList_->horizontalHeader()->setHighlightSections(false);
    dictionaryList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dictionaryList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dictionaryList_->setSelectionMode(QAbstractItemView::SingleSelection);
    dictionaryList_->setColumnWidth(0, CharsWidth(*dictionaryList_, 10, "No"));
    dictionaryList_->setColumnWidth(1, CharsWidth(*dictionaryList_, 53, "HEADING"));
    dictionaryList_->horizontalHeader()->setStretchLastSection(true);
    dictionaryList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dictionaryList_->setMinimumWidth(dictionaryList_->columnWidth(0) + dictionaryList_->columnWidth(1) +
                                     2 * dictionaryList_->frameWidth() +
                                     dictionaryList_->verticalScrollBar()->sizeHint().width());
    // The clicked title's text, "No" or "HEADING", chooses the lookup's initial order.
    connect(dictionaryList_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        DictionaryLookup(dictionaryList_->horizontalHeaderItem(column)->text().toStdString());
    });
    connect(dictionaryList_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const auto& dictionary = model_.Dictionary();
        if (row < 0 || row >= static_cast<int>(dictionary.size())) return;
        // An empty enabled grid gets a line first so the pick has a line to fill; the row index
        // matches the model's dictionary because showEvent filled the list in its order and the
        // list is never sorted.
        Act([&] {
            if (model_.Lines().empty() && model_.GridEnabled()) model_.AppendLine();
            model_.DictionaryPick(dictionary[static_cast<std::size_t>(row)]);
        });
    });

    // autoDefault is off so Enter never presses a button; it belongs to the box or grid it was
    // typed in.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // A click leaves the focus where it was: pressing Save must not
        // first leave the code box.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    new_ = button("btnNew", "&New");
    delete_ = button("btnDelete", "&Delete ");
    save_ = button("btnSave", "&Save ");
    saveAs_ = button("btnSaveAs", "&Save As");
    cancel_ = button("btnCancel", "&Cancel ");
    preview_ = button("btnPreview", "Preview");
    close_ = button("btnClose", "&Close");
    // After New the focus goes to the code box, where the user types the new code.
    connect(new_, &QPushButton::clicked, this, [this] {
        Act([this] { model_.New(); });
        codeBox_->setFocus(Qt::OtherFocusReason);
    });
    connect(delete_, &QPushButton::clicked, this, [this] { Act([this] { model_.Delete(); }); });
    connect(save_, &QPushButton::clicked, this, [this] { Act([this] { model_.Save(); }); });
    connect(saveAs_, &QPushButton::clicked, this, [this] { Act([this] { model_.SaveAs(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Act([this] { model_.Cancel(); }); });
    connect(preview_, &QPushButton::clicked, this, [this] {
        Act([this] {
            model_.Preview([this](report::RowSource& rows, const std::string& description) {
                ShowListing(rows, description);
            });
        });
    });
    // Close goes through close(), so closeEvent runs the model's closing steps and may keep the
    // window open.
    connect(close_, &QPushButton::clicked, this, [this] { close(); });

    // textEdited fires only for the user's typing, not for the setText calls in Refresh, so
    // writing the model's value back does not loop.
    connect(codeBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { CodeTyped(text); });
    connect(codeBox_, &QComboBox::activated, this, [this](int index) { CodePicked(index); });
    connect(descriptionBox_, &QLineEdit::textEdited, this, [this](const QString& text) { DescriptionTyped(text); });
    // The refreshing_ guard keeps a description rewrite during Refresh from counting as leaving
    // the box.
    connect(descriptionBox_, &QLineEdit::editingFinished, this, [this] {
        if (!refreshing_) model_.ExitDescriptionBox();
    });
    // The filters catch the code box's focus changes and Enter key, and the grid's focus arrival.
    codeBox_->installEventFilter(this);
    grid_->installEventFilter(this);

    auto* boxes = new QGridLayout;
    boxes->addWidget(codeLabel, 0, 0);
    boxes->addWidget(codeBox_, 0, 1, Qt::AlignLeft);
    boxes->addWidget(descriptionLabel, 1, 0);
    boxes->addWidget(descriptionBox_, 1, 1, Qt::AlignLeft);
    boxes->setColumnStretch(1, 1);

    // The dictionary beside the grid, from its titles down to the hint.
    auto* middle = new QGridLayout;
    middle->addLayout(boxes, 0, 0);
    middle->addWidget(grid_, 1, 0);
    middle->addWidget(hint_, 2, 0);
    middle->addWidget(dictionaryList_, 1, 1, 2, 1);
    middle->setRowStretch(1, 1);
    middle->setColumnStretch(0, 3);
    middle->setColumnStretch(1, 2);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, delete_, save_, saveAs_, cancel_, preview_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
}

// ---------------------------------------------------------------- showing the model

void TFormQueryView::Refresh() {
    // The previous flag is restored rather than cleared, so a Refresh nested inside another keeps
    // the outer one's guard in force.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    RefreshCodeList();
    // Written back only when it differs, with the cursor kept within the new length; typing "ab"
    // that the model turns into "AB" leaves the cursor at 2.
    if (codeBox_->currentText().toStdString() != model_.CodeBox()) {
        QLineEdit* edit = codeBox_->lineEdit();
        const int cursor = edit->cursorPosition();
        edit->setText(ToQt(model_.CodeBox()));
        edit->setCursorPosition(std::min(cursor, static_cast<int>(edit->text().size())));
    }
    if (descriptionBox_->text().toStdString() != model_.DescriptionBox())
        descriptionBox_->setText(ToQt(model_.DescriptionBox()));
    RefreshGrid();
    preview_->setEnabled(model_.PreviewEnabled());
    refreshing_ = wasRefreshing;
}

void TFormQueryView::RefreshCodeList() {
    const auto& list = model_.CodeList();
    // The list is compared row by row and rebuilt only when it changed, so an open popup is not
    // reset on every keystroke.
    bool same = codeListModel_->rowCount() == static_cast<int>(list.size());
    for (int i = 0; same && i < codeListModel_->rowCount(); ++i) {
        const QueryHeader& h = list[static_cast<std::size_t>(i)];
        same = codeListModel_->item(i, 0)->text().toStdString() == h.CODE &&
               codeListModel_->item(i, 1)->text().toStdString() == h.DESCRIPTION;
    }
    if (same) return;
    // Signals are blocked while rows are replaced, and the edit text is saved and put back because
    // clearing the model would clear it.
    const QSignalBlocker block(codeBox_);
    const QString text = codeBox_->currentText();
    codeListModel_->setRowCount(0);
    for (const QueryHeader& h : list)
        codeListModel_->appendRow({new QStandardItem(ToQt(h.CODE)), new QStandardItem(ToQt(h.DESCRIPTION))});
    codeBox_->setCurrentIndex(-1);
    codeBox_->setEditText(text);
}

void TFormQueryView::RefreshGrid() {
    const auto& lines = model_.Lines();
    const int rows = static_cast<int>(lines.size());
    if (grid_->rowCount() != rows) grid_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QueryLine& line = lines[static_cast<std::size_t>(row)].line;
        // FIELDNO shows empty when unset, and an OP of "%" shows as "Like", the same choice under
        // its list name.
        const QString texts[] = {ToQt(line.STATUS),
                                 line.FIELDNO ? QString::number(*line.FIELDNO) : QString(),
                                 ToQt(line.DESCRIPTION),
                                 line.OP == "%" ? QStringLiteral("Like") : ToQt(line.OP),
                                 ToQt(line.VALUE),
                                 ToQt(line.STATUS2),
                                 ToQt(line.RELATION)};
        for (int column = 0; column < grid_->columnCount(); ++column) {
            QTableWidgetItem* item = grid_->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                // Items are created once per cell; DESCRIPTION items are made read-only as they
                // are created.
                if (ColumnAt(column) == Column::Description) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid_->setItem(row, column, item);
            }
            // Only changed texts are set, so an unchanged grid raises no item signals.
            if (item->text() != texts[column]) item->setText(texts[column]);
        }
    }
    // The grid's current cell moves only when it differs from the model's; refreshing_ stops
    // GridCurrentChanged from sending the move back to the model.
    if (model_.CurrentRow() >= 0 &&
        (grid_->currentRow() != model_.CurrentRow() || grid_->currentColumn() != static_cast<int>(model_.CurrentColumn())))
        grid_->setCurrentCell(model_.CurrentRow(), static_cast<int>(model_.CurrentColumn()));
    grid_->setEnabled(model_.GridEnabled());
}

void TFormQueryView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show opens the tables; showing the window again after hiding it does nothing
    // more here.
    if (shown_) return;
    shown_ = true;
    try {
        // A failure is shown through the model, and the dictionary list is still filled with
        // whatever the model holds, possibly nothing.
        if (!model_.IsOpen()) model_.FormShow();
    } catch (const std::exception& e) {
        model_.ShowFailure(e);
    }
    const auto& dictionary = model_.Dictionary();
    dictionaryList_->setRowCount(static_cast<int>(dictionary.size()));
    for (int row = 0; row < static_cast<int>(dictionary.size()); ++row) {
        const DictionaryEntry& entry = dictionary[static_cast<std::size_t>(row)];
        dictionaryList_->setItem(row, 0, new QTableWidgetItem(QString::number(entry.NO2)));
        dictionaryList_->setItem(row, 1, new QTableWidgetItem(ToQt(entry.HEADING)));
    }
    Refresh();
}

template <typename Action>
void TFormQueryView::Act(Action action) {
    // An open editor's text reaches the model before the action, so the action sees the line as
    // the user typed it.
    CommitGridEdit();
    try {
        action();
    } catch (const std::exception& e) {
        model_.ShowFailure(e);
    }
    Refresh();
}

void TFormQueryView::CommitGridEdit() {
    // Closing the editor queues its text; the flush below delivers it at once.
    grid_->CommitEdit();
    // The editor hands its text over on the next turn of the event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// ---------------------------------------------------------------- boxes

void TFormQueryView::CodeTyped(const QString& text) {
    // Each keystroke goes to the model, which keeps the box in upper case within 8 characters;
    // Refresh shows the result.
    model_.SetCodeBox(text.toStdString());
    Refresh();
}

void TFormQueryView::CodePicked(int index) {
    // Activations during Refresh, or for an index outside the list, are ignored.
    if (refreshing_ || index < 0 || index >= codeListModel_->rowCount()) return;
    // The code is read before Act because Act's Refresh may rebuild the list and change row index.
    const std::string code = codeListModel_->item(index, 0)->text().toStdString();
    Act([&] { model_.PickCode(code); });
}

void TFormQueryView::DescriptionTyped(const QString& text) {
    model_.SetDescriptionBox(text.toStdString());
    Refresh();
}

void TFormQueryView::LeaveCodeBox() {
    // The guard stops re-entry, since a message box shown by ExitCodeBox moves the focus and
    // raises another FocusOut; after closing nothing is checked.
    if (leavingCodeBox_ || closed_) return;
    leavingCodeBox_ = true;
    bool accepted = true;
    Act([&] { accepted = model_.ExitCodeBox(); });
    leavingCodeBox_ = false;
    // A refused code takes the focus back on the next turn of the event loop, after the focus move
    // under way has finished.
    if (!accepted) QTimer::singleShot(0, codeBox_, [box = codeBox_] { box->setFocus(Qt::OtherFocusReason); });
}

bool TFormQueryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == codeBox_) {
        if (event->type() == QEvent::FocusIn &&
            IsUserFocusChange(static_cast<QFocusEvent*>(event)->reason()) && !refreshing_) {
            model_.EnterCodeBox();
            Refresh();
        } else if (event->type() == QEvent::FocusOut && IsUserFocusChange(static_cast<QFocusEvent*>(event)->reason()) &&
                   !refreshing_) {
            LeaveCodeBox();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // With the popup closed, Enter moves to the next control, which leaves the code box
            // and runs ExitCodeBox; with it open, the key picks from the list.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !codeBox_->view()->isVisible()) {
                focusNextChild();
                return true;
            }
        }
    } else if (watched == grid_ && event->type() == QEvent::FocusIn &&
               IsUserFocusChange(static_cast<QFocusEvent*>(event)->reason()) && !refreshing_) {
        EnterGrid();
    }
    // Always returns the base result, so the watched widgets still receive every event.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- grid

void TFormQueryView::EnterGrid() {
    Act([this] {
        model_.EnterGrid();
        // An empty query offers one line to type into, as a table of records does.
        if (model_.GridEnabled() && model_.Lines().empty()) model_.AppendLine();
    });
}

void TFormQueryView::GridCurrentChanged(int row, int column) {
    // Changes raised by Refresh, or with no cell, are not sent back to the model.
    if (refreshing_ || row < 0 || column < 0) return;
    Act([&] {
        // The column is set only when the row change was accepted; after a refused save, Refresh
        // moves the grid back to the model's line.
        if (model_.SetCurrentRow(row)) model_.SetCurrentColumn(ColumnAt(column));
    });
}

void TFormQueryView::GridCellEdited(int row, int column, const QString& text) {
    Act([&] {
        // The queued text may belong to a cell that is no longer current; the model is moved there
        // first, and the edit is dropped when that move is refused.
        if (row != model_.CurrentRow() && !model_.SetCurrentRow(row)) return;
        if (ColumnAt(column) != model_.CurrentColumn() && !model_.SetCurrentColumn(ColumnAt(column))) return;
        const std::string value = text.toStdString();
        // REL goes through ChooseRelation, which may append a line, and every other column through
        // SetCell; a refused value beeps.
        const bool taken = ColumnAt(column) == Column::Relation ? model_.ChooseRelation(value) : model_.SetCell(value);
        if (!taken) QApplication::beep();
    });
}

void TFormQueryView::GridKey(int key) {
    Act([&] {
        switch (key) {
            case Qt::Key_F4:
                model_.PressF4();
                break;
            case Qt::Key_Return:
                model_.PressEnterInRelation();
                break;
            case Qt::Key_Insert:
                model_.AppendLine();
                break;
            default:
                break;
        }
    });
}

// Only the NO and VALUE titles start a lookup; clicks on the other titles do nothing.
void TFormQueryView::GridTitleClicked(int column) {
    switch (ColumnAt(column)) {
        case Column::No:
            DictionaryLookup(TFormQuery::GridTitles()[static_cast<std::size_t>(column)]);
            break;
        case Column::Value:
            Act([this] {
                // An empty enabled grid gets a line and VALUE becomes current before the lookup,
                // so it has a cell to fill.
                if (model_.Lines().empty() && model_.GridEnabled()) model_.AppendLine();
                model_.SetCurrentColumn(Column::Value);
            });
            ValueLookup();
            break;
        default:
            break;
    }
}

void TFormQueryView::ValueLookup() {
    Act([this] { model_.ValueLookup(); });
}

// The dictionary with its two orders; the model keeps the order and fills the line.
void TFormQueryView::DictionaryLookup(const std::string& clickedTitle) {
    CommitGridEdit();
    bool started = false;
    Act([&] {
        if (model_.Lines().empty() && model_.GridEnabled()) model_.AppendLine();
        // false means the grid takes no pick now; no dialog is shown then.
        started = model_.BeginDictionaryLookup(clickedTitle);
    });
    if (!started) return;

    QDialog dialog(this);
    dialog.setObjectName("DictionaryLookup");
    dialog.setWindowTitle("Field Dictionary");
    auto* table = new QTableWidget(0, 2, &dialog);
    table->setObjectName("DictionaryLookupTable");
    table->setHorizontalHeaderLabels({"NO", "HEADING"});
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setColumnWidth(0, CharsWidth(*table, 10, "NO"));
    std::vector<DictionaryEntry> rows;
    // Reloads the rows from the model in its current order and selects the first; rows is kept so
    // the chosen table row maps back onto its entry.
    auto fill = [&] {
        rows = model_.DictionaryLookupRows();
        table->setRowCount(static_cast<int>(rows.size()));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            table->setItem(row, 0, new QTableWidgetItem(QString::number(rows[static_cast<std::size_t>(row)].NO2)));
            table->setItem(row, 1, new QTableWidgetItem(ToQt(rows[static_cast<std::size_t>(row)].HEADING)));
        }
        if (!rows.empty()) table->selectRow(0);
    };
    fill();

    auto* byNumber = new QPushButton(TFormQuery::kSortByNo, &dialog);
    byNumber->setObjectName("btnSortByNo");
    auto* byHeading = new QPushButton(TFormQuery::kSortByDesc, &dialog);
    byHeading->setObjectName("btnSortByDesc");
    for (QPushButton* b : {byNumber, byHeading}) b->setAutoDefault(false);
    // Each sort button sets the model's order and refills, so the order chosen here stays in the
    // model.
    connect(byNumber, &QPushButton::clicked, &dialog, [&] {
        model_.SetDictionaryLookupOrder(DictionaryOrder::ByNumber);
        fill();
    });
    connect(byHeading, &QPushButton::clicked, &dialog, [&] {
        model_.SetDictionaryLookupOrder(DictionaryOrder::ByHeading);
        fill();
    });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName("DictionaryLookupOk");
    box->button(QDialogButtonBox::Cancel)->setObjectName("DictionaryLookupCancel");
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click accepts the dialog with that row current.
    connect(table, &QTableWidget::cellDoubleClicked, &dialog, [&dialog](int, int) { dialog.accept(); });

    auto* sortButtons = new QHBoxLayout;
    sortButtons->addWidget(byNumber);
    sortButtons->addWidget(byHeading);
    sortButtons->addStretch(1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(sortButtons);
    layout->addWidget(table, 1);
    layout->addWidget(box);
    dialog.resize(table->columnWidth(0) + CharsWidth(*table, 40, {}) + 60, 420);
    table->setFocus();

    // Cancel or closing the dialog leaves the line unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    const int row = table->currentRow();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    // The pick fills the current line from the entry and saves it.
    Act([&] { model_.DictionaryPick(rows[static_cast<std::size_t>(row)]); });
}

// ---------------------------------------------------------------- listing

// Rendered here, on the window's thread, before the preview shows: the rows
// come from the editor's connection, which nothing else may use meanwhile,
// and they are read before the model releases them. The pages wait on disk,
// so a long listing costs no memory per employee.
void TFormQueryView::ShowListing(report::RowSource& rows, const std::string& description) {
    // The button state is updated before rendering, as the model may have changed it while
    // preparing the rows.
    preview_->setEnabled(model_.PreviewEnabled());
    // The printers are read again for each listing, so the printer and paper follow the system as
    // it is now.
    TFormQueryRpt listing(model_.Session(), InstalledPrinters());
    listing.SetTitle(description);
    report::GrowingPageStore pages;
    {
        WaitCursor wait;
        // Print reads the rows twice, once for the page count; all reading is done here, so the
        // rows are no longer needed when the preview shows.
        listing.Print(rows, pages);
    }
    report::PreviewWindow window(TFormQueryRpt::kPreviewCaption,
                                 report::PreviewZoom::Percent(TFormQueryRpt::kPreviewZoomPercent), this);
    window.setObjectName("QueryReport");
    window.setWindowModality(Qt::ApplicationModal);
    window.SetPages(&pages);
    // ShowModal holds this call until the preview closes, so pages and listing outlive the window
    // that shows them.
    window.ShowModal();
}

// ---------------------------------------------------------------- keys and closing

void TFormQueryView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape goes to the model rather than closing the dialog directly.
            Act([this] { model_.Esc(); });
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // No default button: Enter belongs to the box or grid it was typed in.
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Every path that would reject the dialog goes through close(), so the model's closing steps
// always run.
void TFormQueryView::reject() { close(); }

void TFormQueryView::closeEvent(QCloseEvent* event) {
    // Set only once the model agreed to close, so a close event raised while done() finishes
    // passes straight through without asking again.
    if (closed_) {
        event->accept();
        return;
    }
    bool done = false;
    // A false from the model keeps the window open, ignoring the event.
    Act([&] { done = model_.Close(); });
    if (!done) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
    // Ends the dialog with Accepted as its result.
    QDialog::done(QDialog::Accepted);
}

}  // namespace query
