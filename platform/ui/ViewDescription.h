#pragma once

#include <string>
#include <vector>

namespace ui {

// One line of the screen dump being built by a view's describe(): quoted texts, key=value
// attributes and bare flags, in the order the view adds them.
class ViewDescription {
public:
    // A quoted text: `"..."` (or `key="..."` when a key is given). Empty texts are left out.
    void text(const std::string& value)
    {
        if (!value.empty())
            quoted({}, value);
    }
    void text(const std::string& key, const std::string& value)
    {
        if (!value.empty())
            quoted(key, value);
    }
    void quoted(const std::string& key, const std::string& value)
    {
        m_parts.push_back((key.empty() ? std::string() : key + "=") + quote(value));
    }
    void attribute(const std::string& key, const std::string& value) { m_parts.push_back(key + "=" + value); }
    void flag(const std::string& name) { m_parts.push_back(name); }

    const std::vector<std::string>& parts() const { return m_parts; }

    // `"` and `\` escaped, line breaks as \n, so that a line of the dump stays one line.
    static std::string quote(const std::string& value)
    {
        std::string out = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\t') {
                out += "\\t";
            } else {
                out += c;
            }
        }
        return out + "\"";
    }

private:
    std::vector<std::string> m_parts;
};

}
