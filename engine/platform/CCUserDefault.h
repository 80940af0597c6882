// The engine's key-value store: one XML file "UserDefault.xml" in the
// writable folder, root element "userDefaultRoot", one child element per key
// holding the value as text. Every setter writes the file back at once.
// A file without a root element is deleted on the next access, so a damaged
// store starts over empty instead of failing forever. A key that is a valid
// XML element name is that element's name; any other key (one that starts
// with a digit, say) is kept in an attribute of an entry element, so every
// key round-trips without putting the rest of the file at risk. The file is
// written through a temporary file renamed into place.
#pragma once

#include <string>

namespace cocos2d {

class CCUserDefault {
public:
    static CCUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Values are written by each setter; kept for callers that flush.
    void flush();

    static bool isValidKey(const char* key);

private:
    CCUserDefault() = default;
    // Text of the key's element; false when absent.
    bool readValue(const char* key, std::string* value);
    void writeValue(const char* key, const std::string& value);
};

}  // namespace cocos2d
