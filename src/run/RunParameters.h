#pragma once

#include <string>

namespace run {

// The run dialog's state as the build, the report and the pay advices read it
// while an action runs. Member names are the dialog's control names.
struct RunParameters {
    // "Select Pay Period": 0 Mid Month, 1 End Month, 2 Special Period, 3 Bonus
    // Period, 4 Mid & End Month, 5..9 Week1..Week5, 10 Claim1, 11 Claim2.
    int RadioGroup1 = 1;
    std::string CycleCode = "E";  // follows RadioGroup1: M E S B "M,E" 1..5 C D

    // Cycles included in addition to the chosen one.
    bool BonusBox = false;
    bool SpecBox = false;
    bool CheckBoxCLAIM1 = false;
    bool CheckBoxCLAIM2 = false;
    bool Week1 = false;
    bool Week2 = false;
    bool Week3 = false;
    bool Week4 = false;
    bool Week5 = false;

    int DBRadioGroupSort = 0;         // sort 0..11 (PAYPARA1.PAYSLIP_SORT)
    std::string wwDBLookupComboDlg1;  // From
    std::string wwDBLookupComboDlg2;  // To

    bool wwCheckBoxAnnu = false;  // PAYPARA1.PAYSLIP_ANLV_FLAG "T"/"F"
    bool wwCheckBoxSick = false;  // PAYPARA1.PAYSLIP_SKLV_FLAG "T"/"F"
    int DBRadioGroupMsg = 0;      // 0 Employee, 1 Global Setup (PAYPARA1.PAYSLIP_MSG)

    bool wwCheckBoxCategory = false;
    bool CheckBoxOccp = false;
    bool PrintBankAmount = true;
    bool CheckBoxBank = true;
    bool CheckBoxYTD = true;
    bool chkBASIC = true;
    bool CheckBoxNETT = false;       // exclude net salaries <= 0
    bool DBCheckBoxBenefit = false;  // exclude benefit entries
    bool chkPassword = false;
    bool chkWDAY = false;
    bool chkDept = false;
    bool chkPrd = false;
    bool chkEMP = false;
    std::string wwDBComboBoxFORMAT = "STD";  // "STD" or "CUSTOM1"
    std::string wwDbEdtLocation;             // output folder of the document-load files
    // The date the pay is paid, "YYYY-MM-DD", printed on the payslip when given.
    std::string PaymentDate;

    // The cycle code of a RadioGroup1 item; empty for an index out of range.
    static std::string CycleCodeOf(int radioIndex) {
        static const char* const codes[] = {"M", "E", "S", "B", "M,E", "1", "2", "3", "4", "5", "C", "D"};
        return radioIndex >= 0 && radioIndex < 12 ? codes[radioIndex] : "";
    }
};

}  // namespace run
