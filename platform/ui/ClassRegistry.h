#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

// Makes objects of a base type by class name, as the phone's runtime does for screens that the
// app names in tables (the tab shell creates its five roots by name). The app registers its
// classes once at start-up.
template <typename Base>
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Base>()>;

    static void add(const std::string& name, Factory factory) { table()[name] = std::move(factory); }
    template <typename T>
    static void add(const std::string& name)
    {
        add(name, [] { return std::static_pointer_cast<Base>(std::make_shared<T>()); });
    }
    static bool contains(const std::string& name) { return table().count(name) != 0; }
    // Null for an unknown name.
    static std::shared_ptr<Base> make(const std::string& name)
    {
        auto it = table().find(name);
        return it == table().end() ? nullptr : it->second();
    }

private:
    static std::map<std::string, Factory>& table()
    {
        static std::map<std::string, Factory> entries;
        return entries;
    }
};

}
