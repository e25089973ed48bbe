/*
 * Builds the Qt window of the payslip run dialog over a TRptParamPaySlip model and keeps the two
 * in step. Each control writes into the model as the user changes it: through a model setter for
 * the options the model tracks, or straight into RunParameters for the rest. Refresh copies the
 * model back into the controls with their signals blocked, so that copy never writes back.
 * Actions, picks and sort changes go through RunAction or ChangeSort, which wrap them in
 * RunGuarded and refresh afterwards. The first show runs FormShow, and every done runs FormClose.
 */
#include "run/TRptParamPaySlipView.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "run/TRptParamPaySlip.h"

namespace run {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Items in the order of their indexes; captions as the dialog shows them,
// with "&&" for one ampersand.
const char* const kPayPeriods[] = {"Mid Month", "End Month", "Special Period", "Bonus Period ",
                                   "Mid && End Month", "Week1", "Week2", "Week3",
                                   "Week4", "Week5", "Claim1", "Claim2"};
// The position of each caption is the index stored in DBRadioGroupSort, so reordering the array
// changes what a stored index means.
const char* const kSorts[] = {"Employee No", "Name",     "Dept#",           "Cost Centre",
                              "Supervisor",  "Category", "Division",        "Section",
                              "Dept+Cate+EmpNo", "Company+Name", "Company+Dept+Name", "Dept+Sect+Branch"};
// Each entry pairs the caption shown with the code kept in wwDBComboBoxFORMAT; the code travels as
// the combo item's data.
const char* const kFormats[][2] = {{"Std format", "STD"}, {"Custom 1", "CUSTOM1"}};

// A group of radio items laid out column by column, each named
// "<group>Item<index>" so that tests and screenshots can find it.
QGroupBox* RadioGroup(const char* name, const char* caption, const char* const* items, int count, int rows,
                      QButtonGroup*& group, QWidget* owner) {
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    // The button group's ids equal the item indexes, which the idToggled handlers pass to the
    // model. QButtonGroup is not a widget, so it is parented to owner rather than placed in the
    // box.
    group = new QButtonGroup(owner);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < count; ++i) {
        auto* item = new QRadioButton(items[i]);
        item->setObjectName(QString("%1Item%2").arg(name).arg(i));
        group->addButton(item, i);
        // Item i goes to row i % rows and column i / rows. With 12 items in 4 rows, item 5 lands
        // in row 1, column 1, giving three columns of four.
        grid->addWidget(item, i % rows, i / rows);
    }
    // A stretching empty column after the last filled one keeps the items packed to the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    return box;
}

// Checks one item of a group, or none for an index the group does not have.
void CheckItem(QButtonGroup& group, int index) {
    // Blocked so that showing the model's value is not reported back to the model as a user
    // change.
    QSignalBlocker blocker(group);
    if (QAbstractButton* item = group.button(index)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while all
    // are cleared, as for a stored index of -1 or 12.
    group.setExclusive(false);
    for (QAbstractButton* item : group.buttons()) item->setChecked(false);
    group.setExclusive(true);
}

void SetChecked(QCheckBox& box, bool checked) {
    QSignalBlocker blocker(box);
    box.setChecked(checked);
}

void SetText(QLineEdit& field, const std::string& text) {
    // Unchanged text is left alone, so the cursor and selection in a field being typed in survive
    // a Refresh.
    if (field.text() == Q(text)) return;
    QSignalBlocker blocker(field);
    field.setText(Q(text));
}

QToolButton* EllipsisButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText("...");
    return button;
}

}  // namespace

TRptParamPaySlipView::TRptParamPaySlipView(TRptParamPaySlip& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName("RptParamPaySlip");
    setWindowTitle(Q(model_.Caption()));

    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl1");
    pages_->addTab(BuildParameterPage(), "Parameter");
    pages_->addTab(BuildPrintOptionsPage(), "Print Options");
    // Opens the page whose object name equals the model's ActivePage, "Parameter" or
    // "PrintOptions".
    pages_->setCurrentWidget(pages_->findChild<QWidget*>(Q(model_.ActivePage())));

    auto* status = new QGroupBox("Process Status");
    status->setObjectName("GroupBoxStatus");
    lbl1_ = new QLabel;
    lbl1_->setObjectName("lbl1");
    // Reserves one text line so the status group keeps its height while lbl1 is empty.
    lbl1_->setMinimumHeight(lbl1_->fontMetrics().height());
    (new QVBoxLayout(status))->addWidget(lbl1_);

    auto* buttonRow = new QHBoxLayout;
    auto addButton = [&](const char* name, const char* caption, auto slot) {
        auto* button = new QPushButton(caption);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        // Collected so that SetBusy can disable every button at once.
        buttons_.push_back(button);
        buttonRow->addWidget(button);
        return button;
    };
    addButton("s", "Preview", [this] { RunAction(&TRptParamPaySlip::PreviewRun); });
    addButton("BitBtn3", "Generate Payslip", [this] { RunAction(&TRptParamPaySlip::GenerateRun); });
    addButton("BitBtn4", "Clear PaySlip", [this] { RunAction(&TRptParamPaySlip::ClearRun); });
    addButton("BitBtn5", "View Payslip Info", [this] { RunAction(&TRptParamPaySlip::ViewRun); });
    buttonRow->addStretch(1);
    // Close goes through reject and therefore done, so it saves the print options like any other
    // close.
    addButton("BitBtn1", "Close", [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(status);
    layout->addLayout(buttonRow);

    // F10 anywhere in the dialog, whichever control has the focus.
    deleteResigned_ = new QShortcut(QKeySequence(Qt::Key_F10), this);
    deleteResigned_->setContext(Qt::WindowShortcut);
    connect(deleteResigned_, &QShortcut::activated, this,
            [this] { RunAction(&TRptParamPaySlip::DeleteResignedStaff); });

    // Fills the controls before FormShow has run; showEvent refreshes again once it has.
    Refresh();
}

TRptParamPaySlipView::~TRptParamPaySlipView() = default;

QWidget* TRptParamPaySlipView::BuildParameterPage() {
    auto* page = new QWidget;
    page->setObjectName("Parameter");
    QGroupBox* period = RadioGroup("RadioGroup1", "Select Pay Period", kPayPeriods, 12, 4, radioGroup1_, this);
    // idToggled fires for the button losing its check as well as the one gaining it, so only the
    // checked one reaches the model.
    connect(radioGroup1_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) model_.SetRadioGroup1(index);
    });

    // Cycles printed together with the chosen one.
    auto* extra = new QGroupBox("Also Include");
    extra->setObjectName("GroupBoxCycles");
    auto* extraGrid = new QGridLayout(extra);
    const std::pair<const char*, const char*> cycles[] = {
        {"BonusBox", "Bonus "}, {"SpecBox", "Special "}, {"CheckBoxCLAIM1", "Claim 1"}, {"CheckBoxCLAIM2", "Claim 2"},
        {"Week1", "Week1"},     {"Week2", "Week2"},      {"Week3", "Week3"},           {"Week4", "Week4"},
        {"Week5", "Week5"}};
    // Same order as cycles, so box i writes flag i; the two arrays must stay aligned.
    bool RunParameters::*const cycleFlags[] = {
        &RunParameters::BonusBox, &RunParameters::SpecBox, &RunParameters::CheckBoxCLAIM1,
        &RunParameters::CheckBoxCLAIM2, &RunParameters::Week1, &RunParameters::Week2,
        &RunParameters::Week3, &RunParameters::Week4, &RunParameters::Week5};
    // Nine boxes in columns of four: i = 4 (Week1) lands in row 0, column 1, and i = 8 (Week5) in
    // row 0, column 2.
    for (int i = 0; i < 9; ++i)
        extraGrid->addWidget(AddFlag(cycles[i].first, cycles[i].second, cycleFlags[i]), i % 4, i / 4);
    extraGrid->setColumnStretch(extraGrid->columnCount(), 1);

    QGroupBox* sort = RadioGroup("DBRadioGroupSort", "Sort Payslip By :", kSorts, 12, 3, sortGroup_, this);
    connect(sortGroup_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) ChangeSort(index);
    });
    // RadioGroup always gives the box a QGridLayout. Twelve sorts in three rows fill rows 0 to 2,
    // so row 3, spanning every column (-1), takes the From/To row.
    auto* sortGrid = static_cast<QGridLayout*>(sort->layout());
    sortGrid->addWidget(BuildRangeRow(), 3, 0, 1, -1);

    panel3_ = new QWidget;
    panel3_->setObjectName("Panel3");
    auto* panelRow = new QHBoxLayout(panel3_);
    panelRow->setContentsMargins(0, 0, 0, 0);
    auto* locationLabel = new QLabel("File Location :");
    locationLabel->setObjectName("LabelLocation");
    location_ = new QLineEdit;
    location_->setObjectName("wwDbEdtLocation");
    locationLabel->setBuddy(location_);
    // textEdited fires only on user typing, never on the blocked SetText of Refresh.
    connect(location_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.Parameters().wwDbEdtLocation = text.toStdString(); });
    QToolButton* output = EllipsisButton("btnOutput");
    // Run as an action, so the Refresh after it shows the folder the model took.
    connect(output, &QToolButton::clicked, this, [this] { RunAction(&TRptParamPaySlip::ChooseOutputFolder); });
    panelRow->addWidget(locationLabel);
    panelRow->addWidget(location_, 1);
    panelRow->addWidget(output);

    auto* grid = new QGridLayout(page);
    grid->addWidget(period, 0, 0);
    grid->addWidget(extra, 0, 1);
    grid->addWidget(sort, 1, 0, 1, 2);
    grid->addWidget(panel3_, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    return page;
}

QWidget* TRptParamPaySlipView::BuildRangeRow() {
    auto* row = new QWidget;
    row->setObjectName("RangeRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 0);
    // value and pick are member pointers, so one lambda builds both the From and the To field.
    auto addField = [&](const char* labelName, const char* fieldName, QLabel*& label, QLineEdit*& field,
                        std::string RunParameters::*value, bool (TRptParamPaySlip::*pick)()) {
        label = new QLabel;
        label->setObjectName(labelName);
        field = new QLineEdit;
        field->setObjectName(fieldName);
        field->setToolTip("F2 or Enter: pick from the list");
        label->setBuddy(field);
        // Typed values are taken as they are; only a sort change resets them.
        connect(field, &QLineEdit::textEdited, this,
                [this, value](const QString& text) { model_.Parameters().*value = text.toStdString(); });
        // Routes F2 and Enter in the field to the pick list; see eventFilter.
        field->installEventFilter(this);
        QToolButton* button = EllipsisButton((std::string(fieldName) + "Button").c_str());
        button->setToolTip("Pick from the list");
        connect(button, &QToolButton::clicked, this, [this, pick] { RunAction(pick); });
        layout->addWidget(label);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addSpacing(16);
    };
    addField("FromLabel", "wwDBLookupComboDlg1", fromLabel_, from_, &RunParameters::wwDBLookupComboDlg1,
             &TRptParamPaySlip::PickFrom);
    addField("ToLabel", "wwDBLookupComboDlg2", toLabel_, to_, &RunParameters::wwDBLookupComboDlg2,
             &TRptParamPaySlip::PickTo);
    layout->addStretch(1);
    return row;
}

QWidget* TRptParamPaySlipView::BuildPrintOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName("PrintOptions");

    auto* show = new QGroupBox("Print");
    show->setObjectName("GroupBoxPrint");
    auto* showGrid = new QGridLayout(show);
    annual_ = new QCheckBox("Print Annual Leave?");
    annual_->setObjectName("wwCheckBoxAnnu");
    // Annual and sick leave are bound to the PAYPARA1 row, so they go through the model's setters,
    // which mark them for the save on close. The AddFlag boxes only write the parameter.
    connect(annual_, &QCheckBox::toggled, this, [this](bool checked) { model_.SetAnnualLeave(checked); });
    sick_ = new QCheckBox("Print Sick Leave?");
    sick_->setObjectName("wwCheckBoxSick");
    connect(sick_, &QCheckBox::toggled, this, [this](bool checked) { model_.SetSickLeave(checked); });
    auto* address = new QCheckBox("Print Employee's Address?");
    address->setObjectName("CheckBoxAddr");  // shown, but no step of the run reads it
    QWidget* left[] = {annual_,
                       sick_,
                       AddFlag("wwCheckBoxCategory", "Print Category?", &RunParameters::wwCheckBoxCategory),
                       AddFlag("CheckBoxOccp", "Print Occupation?", &RunParameters::CheckBoxOccp),
                       AddFlag("chkWDAY", "Print Working Days?", &RunParameters::chkWDAY),
                       address};
    QWidget* right[] = {AddFlag("chkBASIC", "Print Basic Salaries", &RunParameters::chkBASIC),
                        AddFlag("PrintBankAmount", "Print Bank Payment  Amount?", &RunParameters::PrintBankAmount),
                        AddFlag("CheckBoxBank", "Print Bank details?", &RunParameters::CheckBoxBank),
                        AddFlag("CheckBoxYTD", "Print YTD amount?", &RunParameters::CheckBoxYTD),
                        AddFlag("chkPassword", "Print Password?", &RunParameters::chkPassword)};
    for (int i = 0; i < 6; ++i) showGrid->addWidget(left[i], i, 0);
    for (int i = 0; i < 5; ++i) showGrid->addWidget(right[i], i, 1);
    // Address lines not offered at any site; kept so that the run reads them unchecked.
    const std::pair<const char*, bool RunParameters::*> hidden[] = {
        {"chkDept", &RunParameters::chkDept}, {"chkPrd", &RunParameters::chkPrd}, {"chkEMP", &RunParameters::chkEMP}};
    for (const auto& [name, member] : hidden) {
        // Still registered in flags_, so Refresh keeps them in step with the parameters. All three
        // share one grid cell, since none is ever visible.
        QCheckBox* box = AddFlag(name, "", member);
        box->setVisible(false);
        showGrid->addWidget(box, 6, 0);
    }
    showGrid->setColumnStretch(2, 1);

    auto* exclude = new QGroupBox("Exclude");
    exclude->setObjectName("GroupBoxExclude");
    auto* excludeColumn = new QVBoxLayout(exclude);
    excludeColumn->addWidget(AddFlag("CheckBoxNETT", "Exclude Net Salaries <= 0?", &RunParameters::CheckBoxNETT));
    excludeColumn->addWidget(AddFlag("DBCheckBoxBenefit", "Excludes  Benefits entry ?", &RunParameters::DBCheckBoxBenefit));

    const char* const messages[] = {"Employee", "Global Setup"};
    QGroupBox* message = RadioGroup("DBRadioGroupMsg", "Payslip Msg from:", messages, 2, 2, msgGroup_, this);
    connect(msgGroup_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // The message source is bound to PAYPARA1 as well, so it goes through its setter.
        if (checked) model_.SetMessageFrom(index);
    });

    auto* formatBox = new QGroupBox("Payslip Format");
    formatBox->setObjectName("GroupBoxFormat");
    format_ = new QComboBox;
    format_->setObjectName("wwDBComboBoxFORMAT");
    for (const auto& item : kFormats) format_->addItem(item[0], QString(item[1]));
    // The index is -1 only when the combo has no item; nothing is written then.
    connect(format_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) model_.Parameters().wwDBComboBoxFORMAT = format_->itemData(index).toString().toStdString();
    });
    auto* formatRow = new QHBoxLayout(formatBox);
    formatRow->addWidget(format_);
    formatRow->addStretch(1);

    auto* grid = new QGridLayout(page);
    grid->addWidget(show, 0, 0, 1, 3);
    grid->addWidget(exclude, 1, 0);
    grid->addWidget(message, 1, 1);
    grid->addWidget(formatBox, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

QCheckBox* TRptParamPaySlipView::AddFlag(const char* name, const char* caption, bool RunParameters::*member) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    // Writes straight into the parameters; flags_ lets Refresh carry the value back the other way.
    connect(box, &QCheckBox::toggled, this, [this, member](bool checked) { model_.Parameters().*member = checked; });
    flags_.emplace_back(box, member);
    return box;
}

void TRptParamPaySlipView::Refresh() {
    const RunParameters& p = model_.Parameters();
    setWindowTitle(Q(model_.Caption()));
    // An index no item has leaves the group with nothing checked.
    CheckItem(*radioGroup1_, p.RadioGroup1);
    CheckItem(*sortGroup_, p.DBRadioGroupSort);
    CheckItem(*msgGroup_, p.DBRadioGroupMsg);
    for (const auto& [box, member] : flags_) SetChecked(*box, p.*member);
    SetChecked(*annual_, p.wwCheckBoxAnnu);
    SetChecked(*sick_, p.wwCheckBoxSick);

    const RangeLookup& lookup = model_.Lookup();
    fromLabel_->setText(Q(lookup.FromCaption));
    toLabel_->setText(Q(lookup.ToCaption));
    // Both fields take the width the current sort's lookup gives.
    from_->setFixedWidth(lookup.FieldWidth);
    to_->setFixedWidth(lookup.FieldWidth);
    SetText(*from_, p.wwDBLookupComboDlg1);
    SetText(*to_, p.wwDBLookupComboDlg2);

    {
        QSignalBlocker blocker(format_);
        // A code the list lacks (findData gives -1) shows the first format. Signals are blocked,
        // so that choice is not written back to the model.
        format_->setCurrentIndex(std::max(0, format_->findData(Q(p.wwDBComboBoxFORMAT))));
    }
    panel3_->setVisible(model_.Panel3Visible());
    SetText(*location_, p.wwDbEdtLocation);
    lbl1_->setText(Q(model_.ProcessStatus()));
}

void TRptParamPaySlipView::ChangeSort(int index) {
    // A toggle to the sort already stored is ignored, because SetSort would clear From and To.
    if (index == model_.Parameters().DBRadioGroupSort) return;
    model_.RunGuarded([&] {
        model_.SetSort(index);
        return true;
    });
    // Runs whether or not SetSort failed, so the group returns to the sort the model actually
    // holds.
    Refresh();
}

void TRptParamPaySlipView::RunAction(bool (TRptParamPaySlip::*action)()) {
    // Returns at once while another action runs, so actions never nest.
    if (busy_) return;
    SetBusy(true);
    model_.RunGuarded([&] { return (model_.*action)(); });
    // Reached after a failed step too, because RunGuarded turns a failure into false rather than
    // leaving this method.
    SetBusy(false);
    Refresh();
}

void TRptParamPaySlipView::SetBusy(bool busy) {
    busy_ = busy;
    // Disabling the tab widget disables every control on both pages, so parameters cannot change
    // under a running action.
    pages_->setEnabled(!busy);
    for (QPushButton* button : buttons_) button->setEnabled(!busy);
    deleteResigned_->setEnabled(!busy);
}

void TRptParamPaySlipView::done(int result) {
    // The action on the stack still reads the model the caller frees after exec().
    if (busy_) return;
    // A failed save is shown; the dialog closes all the same, so that a lost
    // connection cannot keep the user in it.
    model_.RunGuarded([this] {
        model_.FormClose();
        return true;
    });
    // Hides the window and ends exec() with result.
    QDialog::done(result);
}

void TRptParamPaySlipView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the options; showing the window again keeps what the user set.
    if (shown_) return;
    shown_ = true;
    const bool ok = model_.RunGuarded([this] {
        model_.FormShow();
        return true;
    });
    Refresh();
    // Queued, so the rejection runs after showEvent has returned. reject still goes through done,
    // and so through FormClose.
    if (!ok) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TRptParamPaySlipView::closeEvent(QCloseEvent* event) {
    // The title bar's close arrives here. While busy the event is ignored, so the window stays
    // open.
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TRptParamPaySlipView::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the From and To fields are taken. F2, Return and keypad Enter open the
    // pick list and are consumed, so Return does not also press the dialog's default button.
    if (event->type() == QEvent::KeyPress && (watched == from_ || watched == to_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunAction(watched == from_ ? &TRptParamPaySlip::PickFrom : &TRptParamPaySlip::PickTo);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace run
