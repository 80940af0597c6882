// The values come from the build (CMake cache variables VELDRA_LOGON_HOST
// and VELDRA_UPDATE_ADDRESS).
#include "UpdateSettings.h"

const std::string& builtInLogonHost() {
    static const std::string host = VELDRA_LOGON_HOST;
    return host;
}

const std::string& builtInUpdateAddress() {
    static const std::string address = VELDRA_UPDATE_ADDRESS;
    return address;
}
