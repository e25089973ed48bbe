/*
 * Loads the payslip's watermark and logo pictures into layout elements found by name, and reports
 * a load failure through the UI instead of throwing.
 */
#include "report/payslip/PayslipImages.h"

#include <filesystem>
#include <stdexcept>

#include "ui/UserInterface.h"

namespace report {
namespace {

bool FileExists(const std::string& path) {
    std::error_code error;
    // An empty path, a missing file or a directory counts as absent; the error_code overload keeps
    // filesystem errors from throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void LoadWatermark(ReportLayout& layout, const std::string& path, ui::UserInterface& ui) {
    Element& image = layout.Element("ppImage1");
    Band& background = layout.Band("ppPageStyle1");
    ClearImage(image);
    if (!FileExists(path)) return;
    try {
        LoadImage(image, path);
        // Only a successful load turns the background band on; a failure leaves its visibility
        // unchanged.
        background.visible = true;
    } catch (const std::exception& error) {
        ui.ShowError(error.what());
    }
}

void LoadLogo(ReportLayout& layout, const std::string& path, ui::UserInterface& ui) {
    Element& image = layout.Element("ppImage2");
    ClearImage(image);
    if (!FileExists(path)) return;
    try {
        LoadImage(image, path);
    } catch (const std::exception& error) {
        ui.ShowError(error.what());
        return;
    }
    ui.ShowMessage(path);
}

}  // namespace report
