// The login form of password sites and View Payslip Info's "Lookup" window,
// as the desktop installs them into the run actions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "app/AdviceLookup.h"
#include "app/PayslipRunActions.h"
#include "app/ScreenPreview.h"
#include "app/UserLogin.h"
#include "demo/DemoGenerator.h"
#include "epayslip/PayAdviceStore.h"
#include "run/RunParameters.h"
#include "support/ModalDialogs.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/QtUserInterface.h"

namespace {

using testsupport::NextModal;

// Few iterations keep the suite quick; the check is the same.
constexpr int kQuick = 1000;

// Looks up a named descendant of the given type and throws with the name when it is missing, so a
// renamed widget fails the test with a readable message instead of a null dereference.
template <class T>
T& Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) throw std::runtime_error(std::string("no child ") + name);
    return *child;
}

// Types the password key by key into the form's password field, adding to any text already in it;
// the tests rely on the form clearing that field after a refused try.
void Type(QWidget& form, const std::string& password) {
    auto& edit = Child<QLineEdit>(form, "EditPassword");
    QTest::keyClicks(&edit, QString::fromStdString(password));
}

// Each test gets a fresh database connection and host folder; only HR2 has a login password, so
// the ADMIN case exercises a user with none.
class LoginCheckTest : public testing::Test {
protected:
    void SetUp() override {
        connection_ = testsupport::AvailableEngines().front().Create(false);
        hostDir_ = testsupport::MakeTempDir("login-form");
        // The password is stored with kQuick iterations; the form must still accept exactly "Right
        // one" for HR2.
        app::SetLoginPassword(hostDir_, "HR2", "Right one", kQuick);
        session_ = testsupport::StandardSession("HR2");
        // actions_ is an optional so it can be built here, after the connection, session and user
        // interface it is given already exist.
        actions_.emplace(*connection_, session_, ui_);
        actions_->SetInstallation(hostDir_, {});
        app::UseLoginCheck(*actions_, nullptr);
    }

    std::unique_ptr<db::Connection> connection_;
    std::string hostDir_;
    host::TSessionContext session_;
    ui::QtUserInterface ui_;
    std::optional<app::PayslipRunActions> actions_;
};

TEST_F(LoginCheckTest, TheFormShowsTheUserAndPeriodAndMasksThePassword) {
    // The callback runs when ConfirmUserPassword shows its form, checks the form's layout and logs
    // in with the right password.
    NextModal form([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Login");
        EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Log in Enrty");
        std::vector<QString> labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) labels.push_back(label->text());
        // Empty labels are dropped and the check is a superset one, so other labels on the form do
        // not fail it.
        EXPECT_THAT(labels, testing::IsSupersetOf({"ID :", "Password : ", "Period : "}));
        auto& id = Child<QLineEdit>(dialog, "EditId");
        auto& period = Child<QLineEdit>(dialog, "EditPeriod");
        auto& password = Child<QLineEdit>(dialog, "EditPassword");
        EXPECT_EQ(id.text(), "HR2");
        EXPECT_TRUE(id.isReadOnly());
        EXPECT_EQ(period.text(), "202405");
        EXPECT_TRUE(period.isReadOnly());
        EXPECT_EQ(password.echoMode(), QLineEdit::Password);
        // Besides the Password echo mode, the style must mask each typed character with '*'.
        EXPECT_EQ(password.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &password), '*');
        EXPECT_EQ(Child<QPushButton>(dialog, "BtnLogin").text(), "&Login");
        EXPECT_EQ(Child<QPushButton>(dialog, "BtnLogout").text(), "&Logout");
        Type(dialog, "Right one");
        QTest::keyClick(&password, Qt::Key_Return);  // Login is the default button
    });
    EXPECT_TRUE(actions_->ConfirmUserPassword("HR2"));
    // Ran() shows the checks inside the callback actually ran, rather than the form never
    // appearing.
    EXPECT_TRUE(form.Ran());
}

TEST_F(LoginCheckTest, ConfirmsOnlyTheRightPasswordWithinThreeTries) {
    struct Case {
        const char* name;
        std::string user;
        // Typed and Login clicked; "~TEXT" only typed; "<logout>", "<esc>" end the form.
        std::vector<std::string> tries;
        bool confirmed;
        // One entry fewer than the tries: the status is read only while another try follows,
        // because a third wrong try, or a right one, ends the form.
        std::vector<std::string> statusAfterEachTry;
        std::string box;  // the message after the form, "" none
    };
    const std::vector<Case> cases = {
        {"right password", "HR2", {"Right one"}, true, {}, ""},
        {"right at the third try", "HR2", {"x", "y", "Right one"}, true,
         {"Wrong password. 2 tries left.", "Wrong password. 1 try left."}, ""},
        {"three wrong tries", "HR2", {"x", "y", "z"}, false,
         {"Wrong password. 2 tries left.", "Wrong password. 1 try left."}, "Wrong password. The login is declined."},
        {"Logout", "HR2", {"<logout>"}, false, {}, ""},
        {"Esc, even with the right password typed", "HR2", {"~Right one", "<esc>"}, false, {}, ""},
        {"no login set up: declined without a form", "ADMIN", {}, false, {}, "No login is set up for user ADMIN."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> statuses;
        std::string box;
        // The second modal watcher is armed only once the form is up, so the message box that
        // follows the form's closing goes to readBox and not to the form callback.
        std::optional<NextModal> message;
        auto readBox = [&box](QWidget& dialog) {
            auto& shown = static_cast<QMessageBox&>(dialog);
            box = shown.text().toStdString();
            shown.accept();
        };
        bool formShown = false;
        NextModal form([&](QWidget& dialog) {
            // In the ADMIN case no form is shown and the first modal is already the message box,
            // so it goes to the else branch.
            if (!c.tries.empty() && qobject_cast<QMessageBox*>(&dialog) == nullptr) {
                formShown = true;
                // The box, if any, comes once the form is gone.
                message.emplace(readBox);
                for (std::size_t i = 0; i < c.tries.size(); ++i) {
                    const std::string& typed = c.tries[i];
                    if (typed == "<logout>") {
                        QTest::mouseClick(&Child<QPushButton>(dialog, "BtnLogout"), Qt::LeftButton);
                    } else if (typed == "<esc>") {
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                    } else if (typed[0] == '~') {
                        Type(dialog, typed.substr(1));
                    } else {
                        Type(dialog, typed);
                        QTest::mouseClick(&Child<QPushButton>(dialog, "BtnLogin"), Qt::LeftButton);
                        // After the last try the form may already be gone, so the status label and
                        // the cleared field are checked only between tries.
                        if (i + 1 < c.tries.size()) {
                            statuses.push_back(Child<QLabel>(dialog, "LoginStatus").text().toStdString());
                            // Each refused try must empty the field; otherwise the next Type would
                            // add to the old text and the third-try case could not succeed.
                            EXPECT_EQ(Child<QLineEdit>(dialog, "EditPassword").text(), "") << c.name;
                        }
                    }
                }
            } else {
                readBox(dialog);
            }
        });
        EXPECT_EQ(actions_->ConfirmUserPassword(c.user), c.confirmed) << c.name;
        // The form appears exactly when the case has tries; a user with no login set up is
        // declined without one.
        EXPECT_EQ(formShown, !c.tries.empty()) << c.name;
        EXPECT_EQ(statuses, c.statusAfterEachTry) << c.name;
        EXPECT_EQ(box, c.box) << c.name;
    }
}

TEST(AdviceLookup, ListsTheAdvicesReadOnlyAndClosesWithEscOrEnter) {
    // E0001 appears twice with different cycles; the checks expect the rows in the order given,
    // with row 2 being E0001 in cycle C.
    epayslip::AdviceList list{"Lookup", {{"E0002", "ANG MEI", "E"}, {"E0001", "BALA S", "E"}, {"E0001", "BALA S", "C"}}};
    // A new lookup is built for each closing key, so Esc and Enter are each shown to close the
    // window from its first showing.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        app::AdviceLookup lookup(list);
        bool checked = false;
        NextModal drive([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Lookup");
            auto& table = Child<QTableView>(dialog, "AdviceLookupTable");
            QAbstractItemModel& model = *table.model();
            ASSERT_EQ(model.columnCount(), 3);
            EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "EMP_NO");
            EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "EMP_NAME");
            EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "CYCLE");
            ASSERT_EQ(model.rowCount(), 3);
            EXPECT_EQ(model.index(2, 0).data().toString(), "E0001");
            EXPECT_EQ(model.index(2, 2).data().toString(), "C");
            EXPECT_TRUE(table.horizontalHeader()->isVisible());
            EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
            EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
            table.setFocus();
            QTest::keyClick(&table, Qt::Key_Down);
            QTest::keyClick(&table, Qt::Key_F2);  // would start editing an editable view
            // The row is unchanged after F2, which confirms NoEditTriggers holds in practice and
            // not just as a setting.
            EXPECT_EQ(model.index(1, 1).data().toString(), "BALA S");
            checked = true;
            // The key is passed to the table, not the dialog, so closing must work while the table
            // has focus.
            QTest::keyClick(&table, static_cast<Qt::Key>(key));
        });
        // exec blocks until the drive callback's key closes the window, so by the next line
        // checked is already set.
        lookup.exec();
        EXPECT_TRUE(checked);
        EXPECT_FALSE(lookup.isVisible());
    }
}

TEST(AdviceLookup, ViewShowsThePeriodsAdvicesInTheWindow) {
    // The same check runs against every available database engine.
    for (const testsupport::EngineCase& engine : testsupport::AvailableEngines()) {
        auto connection = engine.Create();
        demo::DemoOptions demo;
        demo.employees = 3;
        demo.period = "202405";
        // The demo fills period 202405 with three employees but generates no pay advices, so the
        // lookup list must be empty.
        demo::GenerateDemo(*connection, demo);
        host::TSessionContext session = testsupport::StandardSession();
        ui::QtUserInterface ui;
        app::PayslipRunActions actions(*connection, session, ui);
        app::UseAdviceLookup(actions, nullptr);
        QString title;
        int rows = -1;
        NextModal drive([&](QWidget& dialog) {
            title = dialog.windowTitle();
            rows = Child<QTableView>(dialog, "AdviceLookupTable").model()->rowCount();
            QTest::mouseClick(&Child<QPushButton>(dialog, "AdviceLookupOk"), Qt::LeftButton);
        });
        // An empty argument list; the window still opens under the "Lookup" title and is closed
        // through its OK button.
        actions.ViewPayAdvices({});
        // Nothing generated yet: an empty list under the payroll database's title.
        EXPECT_EQ(title, "Lookup") << engine.name;
        EXPECT_EQ(rows, 0) << engine.name;
    }
}

}  // namespace
