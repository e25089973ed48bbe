#pragma once

#include <string>

#include "report/engine/ReportLayout.h"

namespace ui {
class UserInterface;
}

namespace report {

// The payslip's two pictures. Each clears its image first and loads only a
// file that exists; a file that cannot be read as a picture shows the
// reader's message as an error and the payslip goes on without it.

// The watermark fills the page background, which is switched on once it loaded.
void LoadWatermark(ReportLayout& layout, const std::string& path, ui::UserInterface& ui);
// The logo keeps its own size; once it loaded its path is shown as a message.
void LoadLogo(ReportLayout& layout, const std::string& path, ui::UserInterface& ui);

}  // namespace report
