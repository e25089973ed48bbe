#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableWidget;

namespace report {
class RowSource;
}

namespace query {

class TFormQuery;
class QueryLineGrid;

// The query editor's window over its model: the code and description boxes,
// the line grid, the dictionary list and the buttons, with the keys forwarded
// to the model. The model outlives the window.
//
// Every action goes to the model and the window then re-reads it (Refresh):
// the window keeps no query state of its own. Grid edits reach the model one
// cell at a time, after the model was told which line and column are current.
// The buttons take no focus from a click, so that pressing one does not first
// leave the code box (which would store a typed code as a new header).
//
// Object names: codeBox, descriptionBox, lineGrid, dictionaryList, btnNew,
// btnDelete, btnSave, btnSaveAs, btnCancel, btnPreview, btnClose; the
// dictionary lookup is "DictionaryLookup" with "DictionaryLookupTable",
// "btnSortByNo" and "btnSortByDesc".
class TFormQueryView : public QDialog {
    Q_OBJECT
public:
    explicit TFormQueryView(TFormQuery& model, QWidget* parent = nullptr);
    ~TFormQueryView() override;

    TFormQuery& model() { return model_; }

    // Shows what the model holds now.
    void Refresh();

    QComboBox& CodeBox() const { return *codeBox_; }
    QLineEdit& DescriptionBox() const { return *descriptionBox_; }
    QTableWidget& Grid() const;
    QTableWidget& DictionaryList() const { return *dictionaryList_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The model's closing steps decide; Esc and the title bar's close box come here too.
    void reject() override;

private:
    friend class QueryLineGrid;

    void BuildControls();
    void RefreshCodeList();
    void RefreshGrid();

    // Grid events, in the model's terms.
    void GridCurrentChanged(int row, int column);
    void GridCellEdited(int row, int column, const QString& text);
    void GridTitleClicked(int column);
    void GridKey(int key);
    void EnterGrid();

    void LeaveCodeBox();
    void CodeTyped(const QString& text);
    void CodePicked(int index);
    void DescriptionTyped(const QString& text);

    void DictionaryLookup(const std::string& clickedTitle);
    void ValueLookup();
    // Ends an open cell editor, handing its text to the model first.
    void CommitGridEdit();
    // Runs a button's action; the window then shows the model again.
    template <typename Action>
    void Act(Action action);
    void ShowListing(report::RowSource& rows, const std::string& description);

    TFormQuery& model_;
    bool refreshing_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool leavingCodeBox_ = false;

    QComboBox* codeBox_ = nullptr;
    QStandardItemModel* codeListModel_ = nullptr;
    QLineEdit* descriptionBox_ = nullptr;
    QueryLineGrid* grid_ = nullptr;
    QLabel* hint_ = nullptr;
    QTableWidget* dictionaryList_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* preview_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace query
