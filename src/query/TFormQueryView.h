#pragma once

#include <QDialog>

namespace query {

class TFormQuery;

// The query editor's window over its model: the code and description boxes,
// the line grid, the dictionary list and the buttons, with the keys forwarded
// to the model. The model outlives the window.
class TFormQueryView : public QDialog {
    Q_OBJECT
public:
    explicit TFormQueryView(TFormQuery& model, QWidget* parent = nullptr);
    ~TFormQueryView() override;

    TFormQuery& model() { return model_; }

private:
    TFormQuery& model_;
};

}  // namespace query
