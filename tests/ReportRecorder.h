// Report services for tests: fatal exits and message boxes are recorded instead of ending the
// process, for as long as the recorder lives.
#pragma once

#include "core/VTReport.h"

#include <string>
#include <utility>
#include <vector>

class ReportRecorder : public NullReportServices {
public:
    ReportRecorder() { VTReport::SetServices(this); }
    ~ReportRecorder() override { VTReport::SetServices(nullptr); }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    void showMessageBox(const std::string& text, const std::string& caption) override
    {
        boxes.emplace_back(text, caption);
    }
    void exitProcess(int code) override { exits.push_back(code); }

    int fatals() const { return static_cast<int>(exits.size()); }

    std::vector<int> exits;
    // (text, caption)
    std::vector<std::pair<std::string, std::string>> boxes;
};
