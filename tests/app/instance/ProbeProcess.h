#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Testing {

// The probe program (probe/InstanceProbe.cpp) run as a second start of the application, in a
// process of its own that shares the test's private instance scope; its standard output is
// collected.
class ProbeProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts the probe with these arguments (after the program name), in `workingFolder` when one
    // is given, with `environment` added to the test's own.
    explicit ProbeProcess(const std::vector<std::string>& arguments, const std::string& workingFolder = {},
                          const Environment& environment = {});
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // The next line the process prints, without its line end; empty at the end of its output.
    std::string readLine();
    // Waits for the process and returns what it printed; a failure is reported when it did not
    // end with status 0.
    std::string finish();

private:
    class Native;
    std::unique_ptr<Native> m_native;
};

}  // namespace Orv::Testing
