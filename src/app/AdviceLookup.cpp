/*
 * Shows the stored advices in a modal, read-only table of employee number, name and cycle. A table
 * model reads the AdviceList rows by reference rather than copying them, and the dialog puts it
 * into a table with single-row selection and an OK button that accepts. Because the model holds
 * only a reference, the list must outlive the dialog.
 */
#include "app/AdviceLookup.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "epayslip/PayAdviceStore.h"

namespace app {
namespace {

// Reads the rows in place: no copy of a long list.
class AdviceListModel : public QAbstractTableModel {
public:
    AdviceListModel(const epayslip::AdviceList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

    int rowCount(const QModelIndex& parent) const override {
        // The table is flat: only the invisible root index has rows, and any valid parent has
        // none.
        return parent.isValid() ? 0 : static_cast<int>(list_.rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // index.row() stays below rows.size() because rowCount gives that bound to the view.
        const epayslip::AdviceListRow& row = list_.rows[static_cast<std::size_t>(index.row())];
        // Column 0 is the number and column 1 the name; any other column shows the cycle.
        const std::string& text = index.column() == 0 ? row.empNo : index.column() == 1 ? row.empName : row.cycle;
        return QString::fromStdString(text);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // The vertical header numbers rows from 1, although the dialog hides that header.
        if (orientation == Qt::Vertical) return section + 1;
        static const char* const kTitles[] = {"EMP_NO", "EMP_NAME", "CYCLE"};
        return section >= 0 && section < 3 ? QString(kTitles[section]) : QVariant();
    }

private:
    const epayslip::AdviceList& list_;
};

}  // namespace

AdviceLookup::AdviceLookup(const epayslip::AdviceList& list, QWidget* parent) : QDialog(parent) {
    setObjectName("AdviceLookup");
    setWindowTitle(QString::fromStdString(list.title));
    auto* table = new QTableView(this);
    table->setObjectName("AdviceLookupTable");
    // The model is parented to the table, so it is deleted together with the table.
    table->setModel(new AdviceListModel(list, table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 110);
    table->setColumnWidth(1, 260);
    // The first row is selected only when a row exists.
    if (!list.rows.empty()) table->selectRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName("AdviceLookupOk");
    ok->setDefault(true);
    // Only OK is connected here; Esc closes the dialog through QDialog's own reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(480, 420);
}

}  // namespace app
