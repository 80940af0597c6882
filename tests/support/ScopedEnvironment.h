// Sets one environment variable for as long as the object lives and puts
// back what was there before (the value, or no variable at all), so a
// fixture changes the environment only for its own test.
#pragma once

#include <stdlib.h>

#include <string>

class ScopedEnvironment {
 public:
    ScopedEnvironment(const std::string& name, const std::string& value) : m_name(name) {
        const char* previous = getenv(name.c_str());
        m_hadValue = previous != nullptr;
        if (m_hadValue) m_previous = previous;
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (m_hadValue) {
            setenv(m_name.c_str(), m_previous.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
    std::string m_name;
    std::string m_previous;
    bool m_hadValue = false;
};
