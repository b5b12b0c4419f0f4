#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace pickers_test {

// Puts the process in Beijing time (a POSIX rule, no zone database needed) for the life of a test.
class BeijingTime {
public:
    BeijingTime()
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    ~BeijingTime()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    BeijingTime(const BeijingTime&) = delete;
    BeijingTime& operator=(const BeijingTime&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

}
