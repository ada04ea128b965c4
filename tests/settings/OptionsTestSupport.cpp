/*
 * Runs the reg tool on the program's settings key and maps each value name to its type and data.
 */
#include "OptionsTestSupport.h"

#include <sstream>

#include "ChildProcess.h"

namespace options_test {

std::map<std::string, std::string> RegQuerySettings() {
    std::map<std::string, std::string> values;
    std::istringstream in(testsupport::RunChild("reg query HKCU\\Software\\Horalix\\G_r").Output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, type, data;
        // Lines without a REG_ type field, such as the key's own line, are skipped.
        if (fields >> name >> type >> data && type.starts_with("REG_")) values[name] = type + " " + data;
    }
    return values;
}

}  // namespace options_test
