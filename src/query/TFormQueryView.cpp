#include "query/TFormQueryView.h"

#include "query/TFormQuery.h"

namespace query {

TFormQueryView::TFormQueryView(TFormQuery& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("FormQuery");
    setWindowTitle(TFormQuery::kCaption);
}

TFormQueryView::~TFormQueryView() = default;

}  // namespace query
