// Every picture the code names by a literal has a drawing in assets/images/. The sources are
// read as tokens; a literal counts as a picture name where it is
//   - the argument of `Image::named("…")`,
//   - an argument of a function whose parameter at that place is a text named for a picture
//     (`imageName`, `icon`, `selectedImage` …, not an address or a path),
//   - an element of a table named for pictures (`kImages[]`, `pictures[]`), or the picture field
//     of a table of structs whose field is named so (`{ "我的勋章", "mine_medal" }`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Token {
    enum Kind { Word,
        Text,
        Mark } kind;
    std::string text;
};

// C++ source as words, string literals (their contents) and single punctuation marks; comments,
// numbers and character literals are dropped.
std::vector<Token> tokens(const std::string& s)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i);
            i = i == std::string::npos ? i : i + 2;
        } else if (c == 'R' && s.compare(i, 2, "R\"") == 0) {
            const size_t open = s.find('(', i);
            const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const size_t end = s.find(close, open);
            out.push_back({ Token::Text, s.substr(open + 1, end - open - 1) });
            i = end == std::string::npos ? end : end + close.size();
        } else if (c == '"' || c == '\'') {
            std::string text;
            for (++i; i < s.size() && s[i] != c; ++i) {
                if (s[i] == '\\' && i + 1 < s.size())
                    ++i;
                text += s[i];
            }
            ++i;
            if (c == '"')
                out.push_back({ Token::Text, text });
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            if (!std::isdigit(static_cast<unsigned char>(c)))
                out.push_back({ Token::Word, s.substr(i, j - i) });
            i = j;
        } else {
            out.push_back({ Token::Mark, std::string(1, c) });
            ++i;
        }
    }
    return out;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A name given to a picture's name: image, icon, picture, img; not an address, a path or a view.
bool namesAPicture(const std::string& word)
{
    const std::string w = lower(word);
    const bool picture = w.find("image") != std::string::npos || w.find("icon") != std::string::npos || w.find("picture") != std::string::npos
        || w.find("img") != std::string::npos;
    for (const char* other : { "url", "path", "view", "data", "size", "count", "file", "upload", "single" })
        if (w.find(other) != std::string::npos)
            return false;
    return picture;
}

bool isMark(const Token& t, char c) { return t.kind == Token::Mark && t.text[0] == c; }

// The index of the mark closing the bracket opened at `open`.
size_t closing(const std::vector<Token>& ts, size_t open)
{
    const char o = ts[open].text[0];
    const char c = o == '(' ? ')' : o == '{' ? '}'
                                             : ']';
    int depth = 0;
    for (size_t i = open; i < ts.size(); ++i) {
        if (isMark(ts[i], o))
            ++depth;
        else if (isMark(ts[i], c) && --depth == 0)
            return i;
    }
    return ts.size();
}

// The top-level comma-separated parts between the bracket at `open` and its closing one.
std::vector<std::vector<Token>> parts(const std::vector<Token>& ts, size_t open)
{
    std::vector<std::vector<Token>> out(1);
    const size_t end = closing(ts, open);
    int depth = 0;
    for (size_t i = open + 1; i < end; ++i) {
        const Token& t = ts[i];
        if (isMark(t, '(') || isMark(t, '{') || isMark(t, '[') || isMark(t, '<'))
            ++depth;
        if (isMark(t, ')') || isMark(t, '}') || isMark(t, ']') || isMark(t, '>'))
            --depth;
        if (depth == 0 && isMark(t, ','))
            out.emplace_back();
        else
            out.back().push_back(t);
    }
    if (out.size() == 1 && out.back().empty())
        out.clear();
    return out;
}

// A parameter's name: its last word before a default value.
std::string parameterName(const std::vector<Token>& part)
{
    std::string name;
    for (const auto& t : part) {
        if (isMark(t, '='))
            break;
        if (t.kind == Token::Word)
            name = t.text;
    }
    return name;
}

bool isTextParameter(const std::vector<Token>& part)
{
    bool text = false, word = false;
    for (const auto& t : part) {
        if (isMark(t, '='))
            break;
        text = text || (t.kind == Token::Word && (t.text == "string" || t.text == "char"));
        word = word || t.kind == Token::Word;
    }
    return text && word && !(part.size() == 1);
}

// A parameter as declared: a type and a name (two words at least, before a default value).
bool isDeclaredParameter(const std::vector<Token>& part)
{
    int words = 0;
    for (const auto& t : part) {
        if (isMark(t, '='))
            break;
        if (t.kind == Token::Text)
            return false;
        words += t.kind == Token::Word;
    }
    return words >= 2;
}

bool lonelyText(const std::vector<Token>& part) { return part.size() == 1 && part[0].kind == Token::Text; }

struct Source {
    std::string path;
    std::vector<Token> tokens;
};

struct Found {
    std::map<std::string, std::set<std::string>> names; // picture name → where
    void add(const std::string& name, const std::string& where)
    {
        if (!name.empty())
            names[name].insert(where);
    }
};

std::vector<Source> readSources(const fs::path& root)
{
    std::vector<Source> out;
    for (const char* folder : { "firna", "vistrel", "platform" }) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out.push_back({ fs::relative(entry.path(), root).string(), tokens(text.str()) });
        }
    }
    return out;
}

Found pictureNames(const std::vector<Source>& sources)
{
    Found found;
    // The functions with a picture-name parameter, and where it stands.
    std::map<std::string, std::set<size_t>> takesPicture, takesOther;
    for (const auto& source : sources) {
        const auto& ts = source.tokens;
        for (size_t i = 0; i + 1 < ts.size(); ++i) {
            if (ts[i].kind != Token::Word || !isMark(ts[i + 1], '('))
                continue;
            const auto params = parts(ts, i + 1);
            for (size_t k = 0; k < params.size(); ++k) {
                if (!isDeclaredParameter(params[k]))
                    continue;
                if (isTextParameter(params[k]) && namesAPicture(parameterName(params[k])))
                    takesPicture[ts[i].text].insert(k);
                else
                    takesOther[ts[i].text].insert(k);
            }
        }
    }
    // A name declared with something else at that place (a common name such as `create`) is
    // left out: its calls cannot be told apart here.
    for (auto& [name, places] : takesOther)
        for (size_t k : places)
            takesPicture[name].erase(k);
    takesPicture.erase("named");
    for (const auto& source : sources) {
        const auto& ts = source.tokens;
        // Struct fields named for a picture: struct name → field index.
        std::map<std::string, size_t> pictureField;
        for (size_t i = 0; i + 2 < ts.size(); ++i) {
            if (ts[i].kind == Token::Word && ts[i].text == "struct" && ts[i + 1].kind == Token::Word && isMark(ts[i + 2], '{')) {
                size_t field = 0;
                const size_t end = closing(ts, i + 2);
                std::vector<Token> declaration;
                for (size_t j = i + 3; j < end; ++j) {
                    if (!isMark(ts[j], ';')) {
                        declaration.push_back(ts[j]);
                        continue;
                    }
                    if (isTextParameter(declaration) && namesAPicture(parameterName(declaration)))
                        pictureField[ts[i + 1].text] = field;
                    ++field;
                    declaration.clear();
                }
            }
        }
        for (size_t i = 0; i + 1 < ts.size(); ++i) {
            const Token& t = ts[i];
            if (t.kind != Token::Word)
                continue;
            const bool ofImage = i >= 3 && ts[i - 3].kind == Token::Word && ts[i - 3].text == "Image" && isMark(ts[i - 1], ':');
            if (t.text == "named" && ofImage && isMark(ts[i + 1], '(') && i + 3 < ts.size() && ts[i + 2].kind == Token::Text && isMark(ts[i + 3], ')'))
                found.add(ts[i + 2].text, source.path);
            if (isMark(ts[i + 1], '(') && takesPicture.count(t.text)) {
                const auto args = parts(ts, i + 1);
                for (size_t k : takesPicture[t.text])
                    if (k < args.size() && lonelyText(args[k]))
                        found.add(args[k][0].text, source.path);
            }
            // A table: NAME [ … ] = { … }
            if (isMark(ts[i + 1], '[')) {
                size_t j = closing(ts, i + 1) + 1;
                if (j < ts.size() && isMark(ts[j], '='))
                    ++j;
                if (j >= ts.size() || !isMark(ts[j], '{'))
                    continue;
                const std::string type = i > 0 && ts[i - 1].kind == Token::Word ? ts[i - 1].text : "";
                const auto rows = parts(ts, j);
                if (namesAPicture(t.text)) {
                    for (const auto& row : rows)
                        for (const auto& piece : row)
                            if (piece.kind == Token::Text)
                                found.add(piece.text, source.path);
                } else if (pictureField.count(type)) {
                    for (const auto& row : rows) {
                        if (row.empty() || !isMark(row.front(), '{'))
                            continue;
                        std::vector<Token> inner(row.begin(), row.end());
                        const auto fields = parts(inner, 0);
                        const size_t k = pictureField[type];
                        if (k < fields.size() && lonelyText(fields[k]))
                            found.add(fields[k][0].text, source.path);
                    }
                }
            }
        }
    }
    return found;
}

TEST(PictureNames, EveryPictureTheCodeNamesHasADrawing)
{
    const fs::path root = FIRNA_SOURCE_ROOT;
    std::set<std::string> drawings;
    for (const auto& entry : fs::directory_iterator(root / "assets/images"))
        drawings.insert(entry.path().stem().string());
    const Found found = pictureNames(readSources(root));
    // The finder itself: the shapes above are seen.
    for (const char* known : { "DefaultAvatar", "mine_medal", "tabBar04_icon", "device_light", "Button_nor" })
        EXPECT_TRUE(found.names.count(known)) << known << " was not found as a picture name";
    for (const auto& [name, where] : found.names)
        EXPECT_TRUE(drawings.count(name)) << "no drawing in assets/images/ for \"" << name << "\" (" << *where.begin() << ")";
}

TEST(PictureNames, TheFinderReadsEachShape)
{
    const std::string code = R"(
        void setBadge(ui::Button& b, const std::string& imageName, const std::string& url);
        struct Entry { const char* title; const char* image; };
        void f() {
            x->setImage(ui::Image::named("one"));           // "not_a_comment"
            setBadge(*b, "two", "https://host/x.png");
            static const char* const kImages[] = { "three", "four" };
            const Entry entries[] = { { "标题", "five" } };
            setIdentifier("sixButton");
        }
    )";
    const Found found = pictureNames({ { "a.cpp", tokens(code) } });
    std::set<std::string> names;
    for (const auto& [name, where] : found.names)
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string> { "one", "two", "three", "four", "five" }));
}

}
