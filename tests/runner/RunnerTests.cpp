/*
 * Plays command scripts to the runner and checks what comes back: the status of the run, the text
 * on its two streams, the screen dump, the requests its embedded demo server recorded and the
 * app's own shared objects. RunnerTest keeps the harness and the streams, starts a Runner on them
 * and feeds it scripts through play; RunnerTrialScreen goes further and puts a small screen in the
 * window that records each tap and selection. Both streams gather text through a whole test, so a
 * check that must see one script's output alone clears the stream first. Tests of restarts end one
 * Runner before they start the next on the same data folder, since a folder takes one run at a
 * time. The tests without a fixture call the parsing, wrapping and completion functions directly,
 * or make a whole signed-in run of their own through playSignedIn.
 */
#include "AppHarness.h"
#include "DemoSignIn.h"
#include "Noise.h"

#include "firna/common/FNWeChatAuthorizer.h"
#include "firna/device/GJLightBlueTooth.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"
#include "firna/runner/RunnerPrompt.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/location/Gpx.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixture outlives each Runner a test makes: a runner in the test body dies with the body, and
// one held by a derived fixture dies before these members do. So the streams and the harness are
// still there while a runner shuts down.
class RunnerTest : public ::testing::Test {
protected:
    // Stands first so that it is set up before the rest and torn down last; a Runner started in
    // the test then finds the harness's data folder as its default one.
    testing_support::AppHarness app;
    // The runner writes here as it goes. Commands print to out, errors and the program's notes go
    // to err, and neither is emptied between scripts, so a find may also match text of an earlier
    // script.
    std::ostringstream out, err;

    // Starts with default options, which gives the run an embedded demo server and the harness's
    // data folder. What must be in place at the start, such as a stored sign-in, has to be written
    // before this is called.
    std::unique_ptr<runner::Runner> startRunner()
    {
        auto r = std::make_unique<runner::Runner>(out, err);
        runner::Options options;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failed start the runner is still handed back and the
        // test goes on to its own checks.
        EXPECT_TRUE(r->start(options)) << err.str();
        return r;
    }

    // A run on the data folder `folder` (`fresh`: with --fresh-demo).
    std::unique_ptr<runner::Runner> startIn(const std::string& folder, bool fresh)
    {
        auto r = std::make_unique<runner::Runner>(out, err);
        runner::Options options;
        // An empty dataDir would mean the default folder; a test that restarts passes the same
        // path again so that the second run reads what the first one stored.
        options.dataDir = folder;
        options.freshDemo = fresh;
        EXPECT_TRUE(r->start(options)) << err.str();
        return r;
    }

    // Runs the script as a file would be run, not as typed lines: the first failing line ends it
    // with status 1, unless the runner was started with keepGoing. The screen, the clock and the
    // sign-in stay as the script left them, so a test can go on with a second call on the same
    // runner.
    int play(runner::Runner& r, const std::string& script)
    {
        std::istringstream in(script);
        return r.run(in, false);
    }
};

// A screen with two buttons of the same title, one with its own identifier, and a long list.
class RowCell : public ui::TableViewCell {
public:
    // The reuse identifier is the same word the screen registers this class under and dequeues by;
    // keep the three alike.
    RowCell()
        : TableViewCell(ui::TableViewCellStyle::Default, "RowCell")
    {
    }
};

// The screen is data source and delegate of its own list and the target of its own buttons, so
// what a script does to it ends up in its public fields, where the test reads it.
class TrialScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Rows count from 0, so with 200 of them the last one reads 第199行 and there is no 第200行; the
    // scroll test relies on both.
    long rows = 200;
    // Row numbers in the order they were selected; a row selected twice stands here twice.
    std::vector<long> selected;
    // Counts the taps of both buttons together, so it also shows that a refused tap reached
    // neither.
    int okTaps = 0;
    int lastOk = -1; // which of the two 确 定 buttons was tapped last
    // Null until viewDidLoad has run, which SetUp of RunnerTrialScreen brings about before a test
    // body begins.
    std::shared_ptr<ui::TableView> list;

    long numberOfRowsInSection(ui::TableView&, long) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        // A cell that has left the screen can come back for another row, so its text must be set
        // on each call; otherwise it would still show the row it was used for before.
        auto cell = table.dequeueReusableCell("RowCell", path);
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
    // With 44 a row and a list 500 high, 11 whole rows and part of a twelfth are in view at once
    // (500 / 44 = 11.36). The tests of paging and of the dump count on that.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path.row); }

protected:
    void viewDidLoad() override
    {
        // The two buttons stand side by side at y 40, at x 20 and at x 20 + 180 = 200. These are
        // the places the message about an ambiguous tap has to name.
        for (int i = 0; i < 2; ++i) {
            auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20 + 180 * i, 40, 150, 40));
            button->setTitle("确 定");
            if (i == 1)
                button->setIdentifier("secondOk");
            // The number is captured by value, as the loop variable is gone by the time a tap
            // arrives.
            button->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control&) {
                ++okTaps;
                lastOk = i;
            });
            view()->addSubview(button);
        }
        list = ui::TableView::create(ui::Rect(0, 100, 375, 500));
        list->setIdentifier("rows");
        // Keeps the list from moving its content for bars or safe areas, so row 0 begins at the
        // list's own top edge.
        list->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        list->registerCellClass<RowCell>("RowCell");
        list->setDataSource(this);
        list->setDelegate(this);
        view()->addSubview(list);
    }
};

// A line either splits into words with no error text, or gives no words and an error. An empty
// pair of quotes counts as a word of its own, inside quotes a backslash keeps a quote or a
// backslash, and a closing quote must be followed by a space or the end of the line.
TEST(RunnerArguments, WordsAndQuotedPhrases)
{
    struct Case {
        std::string line;
        std::optional<std::vector<std::string>> words;
    } cases[] = {
        { "tap 确定", std::vector<std::string> { "tap", "确定" } },
        { R"(type #phoneTF "139 0000 1111")", std::vector<std::string> { "type", "#phoneTF", "139 0000 1111" } },
        { R"(type "请输入 昵称" "")", std::vector<std::string> { "type", "请输入 昵称", "" } },
        { R"(expect "say \"hi\" \\ bye")", std::vector<std::string> { "expect", R"(say "hi" \ bye)" } },
        { R"(tap "unclosed)", std::nullopt },
        { R"(tap "a"b)", std::nullopt },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto words = runner::arguments::split(c.line, error);
        EXPECT_EQ(words, c.words);
        // Words and an error exclude each other; a caller may go by either one.
        EXPECT_EQ(error.empty(), c.words.has_value()) << error;
    }
    // The text form takes the whole rest of the line. Without quotes, spaces belong to the text;
    // with quotes, they are taken off, and anything after the closing one is an error, as in the
    // third case.
    std::string error;
    EXPECT_EQ(runner::arguments::text("我的 消息", error), "我的 消息") << "an unquoted rest of the line is one text";
    EXPECT_EQ(runner::arguments::text(R"("我的 消息")", error), "我的 消息");
    EXPECT_FALSE(runner::arguments::text(R"("我的" 消息)", error));
}

// Both checks answer with an empty string when the path can be used and otherwise with a phrase
// that says why not.
TEST(RunnerArguments, DataFolderAndScriptChecks)
{
    storage::ScopedDataDirectory scratch;
    std::string file = scratch.path() + "/plain";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checks look at it.
    std::ofstream(file) << "x";
    // Neither new nor inner exists yet: a folder that can still be made is accepted, its missing
    // parent too.
    EXPECT_EQ(runner::checkDataFolder(scratch.path() + "/new/inner"), "");
    EXPECT_NE(runner::checkDataFolder(file).find("is not a folder"), std::string::npos);
    // Nothing can be made below a plain file, which is another message than the one for the file
    // itself.
    EXPECT_NE(runner::checkDataFolder(file + "/below").find("cannot be"), std::string::npos);
    // An existing folder that takes no new files, whoever runs the test, so this case does not
    // hang on the user's rights.
    EXPECT_NE(runner::checkDataFolder("/proc").find("cannot be written"), std::string::npos);

    EXPECT_EQ(runner::checkScript(file), "");
    EXPECT_EQ(runner::checkScript("-"), "");
    EXPECT_NE(runner::checkScript(scratch.path()).find("is a folder"), std::string::npos);
    EXPECT_NE(runner::checkScript(scratch.path() + "/none").find("cannot read the script"), std::string::npos);
}

// A --server that takes connections, one that refuses them and one that is not there to answer.
TEST(RunnerArguments, TheServerProbeSaysWhyAServerCannotBeUsed)
{
    // A bare listening socket is enough. The system completes the connection by itself, so the
    // probe succeeds though nothing here calls accept.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // Cleared to zero, so the port is 0 and bind picks a free one. The real number is read back
    // with getsockname below, and no fixed port can clash with another program.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // Goes in as the size of the buffer and comes back as the size of the address, so it must be
    // set before the call.
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    // The path after the port does not matter to the probe; an empty answer means the server took
    // the connection.
    EXPECT_EQ(runner::probeServer("http://127.0.0.1:" + port + "/api"), "");
    ::close(listener);
    // With the listener closed, the same port now refuses. This must come after the close, and the
    // number in the message is the port that was tried.
    EXPECT_EQ(runner::probeServer("http://127.0.0.1:" + port), "refused the connection on port " + port);
    // The name before the @ is not taken for the host, and the port is found after it.
    EXPECT_EQ(runner::probeServer("https://user@127.0.0.1:" + port + "/"), "refused the connection on port " + port);
    // 192.0.2.0/24 is kept for documentation: nothing takes a connection there (it goes unanswered,
    // or the network refuses it), and the probe says so within its bound.
    std::string unreachable = runner::probeServer("http://192.0.2.1:8080", 0.2);
    // Which of the three answers comes depends on the network the test runs in, so each is
    // accepted; a probe that succeeded or hung would still fail the test.
    EXPECT_TRUE(unreachable == "did not answer within 0.2 s" || unreachable.rfind("cannot be reached", 0) == 0
        || unreachable == "refused the connection on port 8080")
        << unreachable;
}

// Each name is looked for after two spaces, as the option column prints it. An option added to
// optionNames fails here until usage has a line for it.
TEST(RunnerArguments, HelpListsEveryOption)
{
    const std::string help = runner::usage();
    for (const auto& name : runner::optionNames())
        EXPECT_NE(help.find("  " + name), std::string::npos) << name << " is not explained in --help";
}

// --help fits an 80-column terminal, the command list's wide characters counted as two columns.
TEST(RunnerArguments, HelpFitsEightyColumns)
{
    // This runner is never started; the command table is there as soon as it is constructed, and
    // the help needs nothing more.
    runner::Runner helper(std::cout, std::cerr);
    std::istringstream help(runner::usage() + helper.commands().helpText());
    std::string line;
    int lines = 0;
    while (std::getline(help, line)) {
        ++lines;
        size_t width = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            // Counts characters and not bytes. A UTF-8 continuation byte has the top bits 10 and
            // adds nothing; a lead byte from E3 to EF adds two columns, other characters one. So
            // 扫, the bytes E6 89 AB, counts 2 for E6 and 0 for the other two.
            if ((c & 0xC0) != 0x80)
                width += c >= 0xE3 && c <= 0xEF ? 2 : 1; // the CJK blocks' lead bytes
        }
        EXPECT_LE(width, 80u) << line;
    }
    // Without this an empty help text would pass, as the loop would have no line to measure.
    EXPECT_GT(lines, 40);

    // Words wrap at spaces under their column; a word wider than the line keeps a line of its own.
    struct Case {
        std::string text;
        // The first line starts at column first, later ones at indent, and width is the column
        // limit. In the first case "one two" fills 7 columns, so "three" goes to the next line
        // after 2 spaces and ends at 2 + 5 = 7. In the third, 扫码 takes 4 columns and a space with
        // 绑定 would make 9, over 6, so it wraps.
        size_t indent, first, width;
        std::string wrapped;
    } cases[] = {
        { "one two three", 2, 0, 7, "one two\n  three" },
        { "one  two", 0, 0, 80, "one two" },
        { "扫码 绑定", 4, 0, 6, "扫码\n    绑定" },
        { "a verylongword b", 1, 0, 4, "a\n verylongword\n b" },
        { "x", 3, 78, 80, "x" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(runner::wrapText(c.text, c.indent, c.first, c.width), c.wrapped) << c.text;
}

// Values come either as the next argument or joined with "=", and both forms have to end in the
// same options and the same errors.
TEST(RunnerArguments, OptionsAndTheirErrors)
{
    std::string error;
    auto options = runner::parseArguments({ "--server", "http://127.0.0.1:8080/", "--data-dir", "/tmp/x", "--script", "-", "--real-time" }, error);
    ASSERT_TRUE(options) << error;
    // The slash at the end is taken off, so that a path beginning with a slash can be put after
    // the address.
    EXPECT_EQ(options->server, "http://127.0.0.1:8080");
    EXPECT_EQ(options->dataDir, "/tmp/x");
    EXPECT_EQ(options->script, "-");
    // Kept beside the script's name, so that a run without --script can be told from one that
    // names it; the second parse below leaves it false.
    EXPECT_TRUE(options->scriptGiven);
    EXPECT_TRUE(options->realTime);

    // A value joined with "=", as getopt_long reads it; the flags of the quiet tour and --version.
    options = runner::parseArguments({ "--server=https://app.example.com/", "--data-dir=/tmp/y", "--quiet", "--version", "-v" }, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->server, "https://app.example.com");
    EXPECT_EQ(options->dataDir, "/tmp/y");
    EXPECT_TRUE(options->quiet);
    EXPECT_TRUE(options->version);
    EXPECT_TRUE(options->verbose);
    EXPECT_FALSE(options->scriptGiven);

    // The message is compared whole. A flag that takes no value is reported with the value it was
    // given, as in --window=yes, and --exit is refused unless both --window and --script are
    // there.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        { { "--server" }, "--server needs a value" },
        { { "--server", "ftp://host" }, "--server takes an address beginning with http:// or https://" },
        { { "--script" }, "--script needs a value" },
        { { "--loud" }, "unknown option: --loud" },
        { { "--exit" }, "--exit goes with --window and --script" },
        { { "--window", "--exit" }, "--exit goes with --window and --script" },
        { { "--server=" }, "--server needs a value" },
        { { "--server=ftp://host" }, "--server takes an address beginning with http:// or https://" },
        { { "--data-dir" }, "--data-dir needs a value" },
        { { "--window=yes" }, "unknown option: --window=yes" },
        { { "-x" }, "unknown option: -x" },
        { { "--quiet", "stray" }, "unexpected argument: stray (the program takes options only)" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string e;
        // A refused command line gives no options at all, not the part read so far.
        EXPECT_FALSE(runner::parseArguments(c.arguments, e));
        EXPECT_EQ(e, c.error);
    }
}

// Tab offers the commands for the first word, the screen's identifiers for a "#" word, and
// nothing of its own elsewhere (the terminal offers file names there).
TEST(RunnerPrompt, TabOffersCommandsAndTheIdentifiersOnScreen)
{
    // Not started either: the test passes in the identifiers by hand, so completion can be tried
    // without a screen.
    runner::Runner helper(std::cout, std::cerr);
    const std::vector<std::string> ids = { "phoneTF", "PassWordTF", "pauseButton" };
    struct Case {
        // The line up to the cursor is split into what stands before the word and the word itself.
        // Only blanks before it make it the first word, which is why two spaces still bring
        // commands. Letters must match in case: #pa finds #pauseButton and leaves #PassWordTF out.
        std::string before, word;
        std::vector<std::string> offered;
    } cases[] = {
        { "", "scr", { "screen", "scroll" } },
        { "  ", "expect-", { "expect-not", "expect-class" } },
        { "", "zzz", {} },
        { "tap ", "#pa", { "#pauseButton" } },
        { "type ", "#", { "#phoneTF", "#PassWordTF", "#pauseButton" } },
        { "tap ", "#Pass", { "#PassWordTF" } },
        { "gps ", "gpx/", {} },
        { "tap ", "scr", {} },
    };
    for (const auto& c : cases) {
        auto offered = runner::completions(helper.commands(), ids, c.before, c.word);
        // The order of the offers is no part of the rule, so both lists are sorted before they are
        // compared.
        std::sort(offered.begin(), offered.end());
        auto wanted = c.offered;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(offered, wanted) << c.before << c.word;
    }
}

// Starts each test on a screen whose content is known, independent of the app's own screens and of
// the demo server's data.
class RunnerTrialScreen : public RunnerTest {
protected:
    std::unique_ptr<runner::Runner> r;
    std::shared_ptr<TrialScreen> screen;

    void SetUp() override
    {
        // The start comes first, because it puts the app's own first screen in the window; set
        // before it, the trial screen would be replaced.
        r = startRunner();
        screen = std::make_shared<TrialScreen>();
        ui::Application::shared().keyWindow()->setRootViewController(screen);
        // Lets the new root view load and be laid out, so that the list exists and its first rows
        // can be found when the test begins.
        r->settle();
    }
};

// The count follows the refusals: the ambiguous tap leaves okTaps at 0, the identifier makes it 1,
// the two numbered taps 3 and the last one 4, where the out-of-range number leaves it.
TEST_F(RunnerTrialScreen, AnAmbiguousTapListsTheCandidatesAndTapsNothing)
{
    EXPECT_EQ(play(*r, "tap \"确 定\"\n"), 1);
    EXPECT_NE(err.str().find("2 views match 确 定"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Button \"确 定\" at (20, 40)"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Button#secondOk \"确 定\" at (200, 40)"), std::string::npos) << err.str();
    EXPECT_EQ(screen->okTaps, 0);
    EXPECT_EQ(play(*r, "tap #secondOk\n"), 0) << err.str();
    EXPECT_EQ(screen->okTaps, 1);
    // Or by their place among the matches, top first, then left to right.
    EXPECT_EQ(play(*r, "tap \"确 定\" #2\ntap 确 定 #1\n"), 0) << err.str();
    // The script tapped #2 and then #1, so the last one tapped is the left button, number 0 here.
    // Places in a command count from 1, lastOk from 0.
    EXPECT_EQ(screen->lastOk, 0);
    EXPECT_EQ(screen->okTaps, 3);
    EXPECT_EQ(play(*r, "tap 确 定 #2\n"), 0) << err.str();
    EXPECT_EQ(screen->lastOk, 1);
    // A place past the last match is refused with the number of matches; it does not fall back to
    // the nearest one.
    EXPECT_EQ(play(*r, "tap 确 定 #3\n"), 1);
    EXPECT_NE(err.str().find("2 views match 确 定; there is no #3"), std::string::npos) << err.str();
    EXPECT_EQ(screen->okTaps, 4);
}

TEST_F(RunnerTrialScreen, ScrollReachesAndSelectsTheLastRowOfALongList)
{
    // A row outside the visible part cannot be selected, even though the list has it. The script
    // must scroll to it first, as a person would.
    EXPECT_EQ(play(*r, "select 第199行\n"), 1) << "the last row is not on screen yet";
    err.str("");
    // After scroll ... to, the row is in view within the same script, so the next line can select
    // it without a wait.
    EXPECT_EQ(play(*r, "scroll #rows to 第199行\nselect 第199行\n"), 0) << err.str();
    EXPECT_EQ(screen->selected, std::vector<long> { 199 });
    // From the end, back to a row near the top, and page by page.
    EXPECT_EQ(play(*r, "scroll 第199行 to \"第3行\"\nselect 第3行\nscroll #rows down\nexpect 第12行\n"), 0) << err.str();
    // Cleared so that the words looked for below can come only from the two page-ups.
    out.str("");
    EXPECT_EQ(play(*r, "scroll #rows up\nscroll #rows up\n"), 0) << err.str();
    EXPECT_NE(out.str().find("already at the top"), std::string::npos) << out.str();
    // One past the last row: the list is searched through to its end and the command fails, naming
    // the text it did not find.
    EXPECT_EQ(play(*r, "scroll #rows to 第200行\n"), 1);
    EXPECT_NE(err.str().find("no row of #rows shows \"第200行\""), std::string::npos) << err.str();
    EXPECT_EQ(play(*r, "scroll #rows sideways\n"), 1);
    EXPECT_NE(err.str().find("usage: scroll TARGET up|down|to TEXT"), std::string::npos) << err.str();
}

TEST_F(RunnerTrialScreen, FieldsAreClearedAndRowsFoundByPartOfTheirText)
{
    // The list ends at 100 + 500 = 600, so a field at y 620 lies below it and nothing covers it.
    auto field = ui::TextField::create(ui::Rect(20, 620, 200, 30));
    field->setIdentifier("name");
    screen->view()->addSubview(field);
    struct Case {
        const char* script;
        const char* text;
    };
    // The cases run in order on the same field and each starts from what the one before left:
    // 雪山飞狐, then empty, then 冰雪. Changing their order changes the expected texts.
    const Case cases[] = {
        { "type #name 雪山\ntype #name 飞狐\n", "雪山飞狐" }, // typing goes after what is there
        { "clear #name\n", "" },
        { "clear #name\ntype #name 冰雪\n", "冰雪" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(play(*r, c.script), 0) << err.str();
        EXPECT_EQ(field->text(), c.text);
    }
    EXPECT_EQ(play(*r, "clear\n"), 1);
    EXPECT_NE(err.str().find("usage: clear TARGET"), std::string::npos) << err.str();

    // A part of a row's text is enough for scroll and select, as long as it fits a single row in
    // view; 199 stands in the last row alone.
    EXPECT_EQ(play(*r, "scroll #rows to 199\nselect 199\n"), 0) << err.str();
    EXPECT_EQ(screen->selected, std::vector<long> { 199 });
    EXPECT_EQ(play(*r, "select 第198\n"), 0) << err.str();
    EXPECT_EQ(screen->selected.back(), 198);
}

TEST_F(RunnerTrialScreen, TheDumpListsRowsTopToBottom)
{
    // Going down and up again makes the list reuse its cells, so the order in which the views were
    // added no longer has to be the order of the rows. The dump must go by position.
    EXPECT_EQ(play(*r, "scroll #rows down\nscroll #rows up\nscreen\n"), 0) << err.str();
    std::string dump = out.str();
    size_t previous = 0;
    // Eleven rows fit whole in the list's 500 points. Each must be found after the one before it,
    // so a single swap fails the test.
    for (int row = 0; row < 11; ++row) {
        size_t at = dump.find("\"第" + std::to_string(row) + "行\"");
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_GT(at, previous) << "row " << row << " is listed out of order:\n"
                                << dump;
        previous = at;
    }
}

TEST_F(RunnerTrialScreen, ATapUnderAPopupNamesThePopupAndItsButtons)
{
    auto* window = ui::Application::shared().keyWindow();
    // The popup is as large as the window and is added to it after the root view, so it lies over
    // everything the trial screen shows. It has no title, and the message names it by its class
    // and the button in it.
    auto popup = ui::View::create(window->bounds());
    auto close = ui::Button::create(ui::ButtonType::Custom, ui::Rect(100, 300, 80, 40));
    close->setTitle("关闭");
    popup->addSubview(close);
    window->addSubview(popup);
    EXPECT_EQ(play(*r, "tap #secondOk\n"), 1);
    EXPECT_NE(err.str().find("the popup View (关闭) covers it"), std::string::npos) << err.str();
    popup->removeFromSuperview();
    // The same command works once the popup is gone, which shows that the popup was the one thing
    // in the way.
    EXPECT_EQ(play(*r, "tap #secondOk\n"), 0) << err.str();
}

TEST_F(RunnerTrialScreen, ATapUnderAToastSaysWhatCoversItAndWhenItGoes)
{
    // The failed tap lets no clock time pass, so the message still names the full 1.5 s, and the
    // wait it suggests is just long enough for the next script.
    hud::ProgressHud::showText(*screen->view(), "请稍候", 1.5);
    EXPECT_EQ(play(*r, "tap #secondOk\n"), 1);
    EXPECT_NE(err.str().find("the toast \"请稍候\" covers it and goes after 1.5 s (wait 1.5)"), std::string::npos) << err.str();
    EXPECT_EQ(screen->okTaps, 0);
    EXPECT_EQ(play(*r, "wait 1.5\ntap #secondOk\n"), 0) << err.str();
    EXPECT_EQ(screen->okTaps, 1);
}

// Follows one authorisation from the request to its end: the runner tells of it once, goes back on
// command, and after that there is nothing left to answer.
TEST_F(RunnerTest, AWeChatWaitIsAnnouncedAndCanBeLeftUnanswered)
{
    auto r = startRunner();
    std::vector<int> answers;
    // The callback writes into a local of this test. It is answered by "wechat back" below, while
    // the list is still alive.
    ASSERT_TRUE(FNWeChatAuthorizer::shared().request("snsapi_userinfo", [&](const wechat::AuthResponse& a) { answers.push_back(a.errCode); }));
    // The announcement is compared with the whole output below, so what the start printed has to
    // go first.
    out.str("");
    // Two waits, and both see the request pending; the exact comparison fails if the second one
    // announced it again.
    EXPECT_EQ(play(*r, "wait 0.1\nwait 0.1\n"), 0) << err.str();
    const std::string announcement = "wechat: authorisation asked; answer with \"wechat approve CODE\" or \"wechat cancel\"\n";
    EXPECT_EQ(out.str(), announcement) << "said once";
    EXPECT_EQ(play(*r, "wechat back\n"), 0) << err.str();
    EXPECT_NE(out.str().find("back from WeChat without an answer"), std::string::npos) << out.str();
    EXPECT_EQ(answers, std::vector<int> { -2 }) << "the screen that asked hears that nothing came";
    EXPECT_FALSE(FNWeChatAuthorizer::shared().isPending());
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::Application::State::Active);
    // The first "back" used the request up, so a second finds none waiting.
    EXPECT_EQ(play(*r, "wechat back\n"), 1);
    EXPECT_NE(err.str().find("no WeChat authorisation is waiting for an answer"), std::string::npos) << err.str();
    EXPECT_EQ(play(*r, "wechat back now\n"), 1);
}

TEST_F(RunnerTest, TheMapsShowTheDemoServersTilesAndLeaveHostileOnesOut)
{
    auto r = startRunner();
    auto* server = r->embeddedServer();
    ASSERT_TRUE(server);
    const std::string demoTiles = server->baseUrl() + "/tiles/satellite/{z}/{x}/{y}.png";
    // The start itself points the satellite tiles at the embedded server; the port changes from
    // run to run, so the address is built from baseUrl.
    EXPECT_EQ(core::Settings::value("FIRNA_MAP_TILES_SATELLITE"), demoTiles);
    ASSERT_EQ(play(*r, "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                       "gps at 43.4340 126.6237\ntab 2\nwait 1\ntap #mapSnowButton\nwait 3\n"),
        0)
        << err.str();
    // Gives null both when no such view is in sight and when the view is of another class, so the
    // assertion covers the two. The pointer is used through the whole test, while the map screen
    // stays open.
    auto* map = dynamic_cast<maps::MapView*>(r->driver().findVisible("#mapView"));
    ASSERT_TRUE(map);
    // The snow map frames 北大湖's routes over the demo's tiles, every tile in view drawn.
    EXPECT_NEAR(map->centerCoordinate().latitude, 43.43, 0.02);
    const auto& layer = map->tileLayer();
    // Without this the next check could pass as 0 = 0, with no tile in view at all.
    ASSERT_GT(layer.viewCount(), 0u);
    EXPECT_EQ(layer.shownCount(), layer.viewCount());
    EXPECT_NE(r->driver().dump().find("tiles=" + demoTiles), std::string::npos);
    // A person looks around: a drag pans the map, a pinch zooms it; its tiles follow.
    const loc::Coordinate framed = map->centerCoordinate();
    const double zoom = map->zoomLevel();
    ASSERT_EQ(play(*r, "drag #mapView 0 150\npinch #mapView 2\nwait 2\n"), 0) << err.str();
    EXPECT_GT(map->centerCoordinate().latitude, framed.latitude) << "dragged down, the map shows what lies north";
    // Twice the scale is one zoom level, as each level doubles the map: log2 of 2 is 1.
    EXPECT_NEAR(map->zoomLevel(), zoom + 1, 1e-6);
    EXPECT_EQ(layer.shownCount(), layer.viewCount());
    // No scale, a scale of zero, a word and one number too many; each gets the usage line.
    for (const char* line : { "pinch #mapView", "pinch #mapView 0", "pinch #mapView two", "pinch #mapView 2 3" }) {
        err.str("");
        EXPECT_EQ(play(*r, std::string(line) + "\n"), 1) << line;
        EXPECT_NE(err.str().find("usage: pinch TARGET SCALE"), std::string::npos) << err.str();
    }

    // Hostile sources: another host, a redirect to it, tiles far too large, a server that never
    // answers. Nothing is fetched from elsewhere, the map still draws, at most a few loads wait.
    devserver::DevServer elsewhere;
    // A second server with its own port stands for a foreign host. It records what it is asked, so
    // a fetch that should not happen would be seen.
    ASSERT_TRUE(elsewhere.start());
    // Four bytes a pixel: 2000 x 2000 x 4 makes 16,000,000 bytes, for a tile far larger than a map
    // needs.
    const std::vector<uint8_t> pixels(static_cast<size_t>(2000) * 2000 * 4, 0x80);
    auto picture = [](const ui::ImagePtr& image) {
        devserver::Reply reply;
        reply.body = image->pngData();
        reply.contentType = "image/png";
        return reply;
    };
    // Answers each path with a good picture. If the map did ask here, it would get a tile to show,
    // so the empty request list below means that it did not ask.
    elsewhere.reply("GET", "/*", picture(ui::Image::fromPixels(2, 2, std::vector<uint8_t>(16, 0x80))));
    devserver::Reply redirect;
    redirect.status = 302;
    redirect.headers = { { "Location", elsewhere.baseUrl() + "/tile.png" } };
    server->reply("GET", "/hostile/redirect/*", redirect);
    server->reply("GET", "/hostile/huge/*", picture(ui::Image::fromPixels(2000, 2000, pixels)));
    devserver::Reply never;
    // A held reply is kept by the server until its gate is released by name, so the client sees a
    // connection that stays silent.
    never.held = true;
    never.gate = "tiles";
    server->reply("GET", "/hostile/never/*", never);
    const std::string patterns[] = { elsewhere.baseUrl() + "/{z}/{x}/{y}.png", server->baseUrl() + "/hostile/redirect/{z}/{x}/{y}.png",
        server->baseUrl() + "/hostile/huge/{z}/{x}/{y}.png" };
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern);
        // The map takes up a new address when it is laid out, so the setting alone changes nothing
        // until setNeedsLayout is called.
        core::Settings::set("FIRNA_MAP_TILES_SATELLITE", pattern);
        map->setNeedsLayout();
        ASSERT_EQ(play(*r, "wait 2\n"), 0) << err.str();
        EXPECT_EQ(layer.pattern(), pattern);
        // The tiles of the pattern before must be gone as well, not just the new ones missing.
        EXPECT_EQ(layer.shownCount(), 0u);
        EXPECT_LE(layer.loadingCount(), maps::TileLayer::kMaxLoads);
        EXPECT_FALSE(render::draw(*map, 1).isNull());
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "a foreign address or a redirect to one is never fetched";
    auto asked = [&](const std::string& prefix) {
        // One copy of the requests is taken first, so that both ends of the range belong to the
        // same list.
        auto all = server->requests();
        return std::count_if(all.begin(), all.end(), [&](const devserver::RecordedRequest& q) { return q.path.rfind(prefix, 0) == 0; });
    };
    // Shows that the redirect was really received; otherwise the empty list of the other server
    // would prove nothing about redirects.
    EXPECT_GT(asked("/hostile/redirect/"), 0);
    EXPECT_GT(asked("/hostile/huge/"), 0) << "fetched, then left out";
    // A server that never answers: a few loads wait, the rest are not asked for, the map draws.
    core::Settings::set("FIRNA_MAP_TILES_SATELLITE", server->baseUrl() + "/hostile/never/{z}/{x}/{y}.png");
    map->setNeedsLayout();
    // Laid out directly and not through a "wait" line, which would hold for replies that are still
    // on their way.
    map->layoutIfNeeded();
    // The view must need more tiles than may load at once, or the limit checked next would not be
    // put to the test.
    EXPECT_GT(layer.cover().tiles.size(), maps::TileLayer::kMaxLoads);
    EXPECT_EQ(layer.loadingCount(), maps::TileLayer::kMaxLoads);
    EXPECT_FALSE(render::draw(*map, 1).isNull());
    // The requests travel over real sockets, so the run loop has to turn until the server holds
    // them all.
    EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return server->heldCount() == maps::TileLayer::kMaxLoads; }, 10));
    // Lets the held requests end before the map and the servers are taken down.
    server->release("tiles");
}

TEST_F(RunnerTest, KeepGoingReportsAFailingLineAndGoesOn)
{
    auto r = std::make_unique<runner::Runner>(out, err);
    runner::Options options;
    // With this set, a failing line is reported with its number and the next one still runs. The
    // status stays 1, so a script that failed somewhere cannot pass for a good one.
    options.keepGoing = true;
    ASSERT_TRUE(r->start(options)) << err.str();
    EXPECT_EQ(play(*r, "expect 没有这行字\nwait 1\nexpect-not 没有这行字\n"), 1) << "a failure still fails the run";
    EXPECT_NE(err.str().find("line 1 failed, the script goes on: expect 没有这行字"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("line 3"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, WaitRunsATimerDueAtItsEnd)
{
    auto r = startRunner();
    int fired = 0;
    // Repeats each second of the app's clock. Ten steps of 0.1 added up as doubles come to just
    // under 1, so a plain comparison at the end of the wait would miss the first firing.
    auto timer = core::Timer::scheduled(1.0, true, [&](core::Timer&) { ++fired; });
    EXPECT_EQ(play(*r, "wait 1\n"), 0);
    EXPECT_EQ(fired, 1) << "ten steps of 0.1 s make a whole second";
    // The parts add up to 1 s over three commands: the clock carries on from one wait to the next,
    // and the timer is due exactly at the end of the last.
    EXPECT_EQ(play(*r, "wait 0.3\nwait 0.3\nwait 0.4\n"), 0);
    EXPECT_EQ(fired, 2);
    // The timer repeats and its callback refers to a local, so it must be stopped before the test
    // returns.
    timer->invalidate();
}

// The run holds the clock back while replies are in flight, but for no longer than replyBound in
// real time. This checks that the bound is spent once for a whole wait, and that the clock still
// reaches its end.
TEST_F(RunnerTest, AReplyThatNeverComesHoldsAWaitForTheReplyBoundNotEachOfItsSteps)
{
    auto r = std::make_unique<runner::Runner>(out, err);
    runner::Options options;
    options.replyBound = 0.5;
    ASSERT_TRUE(r->start(options)) << err.str();
    auto* server = r->embeddedServer();
    ASSERT_TRUE(server);
    devserver::Reply never;
    never.held = true;
    server->reply("GET", "/never", never);
    net::HttpClient client;
    net::HttpRequest request;
    request.url = server->baseUrl() + "/never";
    // Written by the callback of a reply still open when the waits are over; the last line pumps
    // until it has come, so the callback does not run after this variable is gone.
    bool answered = false;
    client.send(std::move(request), [&](net::HttpResult) { answered = true; });
    // The server must hold the request before the wait begins, or there would be no open reply to
    // wait for.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server->heldCount() == 1; }, 10));

    const double start = core::Clock::shared().now();
    // Thirty steps of 0.1 s: each waiting the whole bound would keep this for 15 s.
    EXPECT_EQ(play(*r, "wait 3\n"), 0) << err.str();
    // Measured on the app's clock, which the steps move on; the real time spent is not what is
    // compared.
    EXPECT_DOUBLE_EQ(core::Clock::shared().now() - start, 3) << "the wait reached its end";
    const std::string said = err.str();
    const std::string warning = "replies still in flight after 0.5 s; the wait goes on without them";
    ASSERT_NE(said.find(warning), std::string::npos) << said;
    // First and last place are the same only if the warning stands there once.
    EXPECT_EQ(said.find(warning), said.rfind(warning)) << "said once";
    EXPECT_FALSE(answered);
    server->release();
    EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return answered; }, 10));
}

TEST_F(RunnerTest, ExpectLooksAtWhatAPersonSees)
{
    auto r = startRunner();
    // "expect" looks at the texts on screen and "expect-class" at the classes of screens and
    // views. So FNLoginVC is not found as text but is found as a class, in the same moment.
    EXPECT_EQ(play(*r, "expect 请输入手机号\nexpect 验证码\nexpect-not FNLoginVC\nexpect-class FNLoginVC\nexpect-class TextField\n"), 0) << err.str();
    EXPECT_EQ(play(*r, "expect-class FNTabBarViewController\n"), 1);
}

TEST_F(RunnerTest, TheAppLogGoesToItsFileUnlessAskedForHere)
{
    auto r = startRunner();
    ASSERT_FALSE(r->logPath().empty());
    // The program's own notes go to the error stream: standard output is the commands' alone.
    EXPECT_NE(err.str().find("app log: " + r->logPath()), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("demo server at http://127.0.0.1:"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    core::log("一行日志");
    EXPECT_EQ(err.str().find("一行日志"), std::string::npos);
    // From here on the log goes to the error stream as well as to the file, and "log off" ends
    // only the copy: the file must hold all three lines.
    EXPECT_EQ(play(*r, "log on\n"), 0);
    core::log("第二行日志");
    EXPECT_NE(err.str().find("第二行日志"), std::string::npos);
    EXPECT_EQ(play(*r, "log off\n"), 0);
    core::log("第三行日志");
    EXPECT_EQ(err.str().find("第三行日志"), std::string::npos);
    std::ifstream file(r->logPath());
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* line : { "一行日志", "第二行日志", "第三行日志" })
        EXPECT_NE(all.find(line), std::string::npos) << line;

    // Private to the user, and bounded: past 8 MB the file starts again beside one old file.
    struct stat st { };
    ASSERT_EQ(::stat(r->logPath().c_str(), &st), 0);
    // Read and write for the owner, and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string filler(1000, 'x');
    // 18 x 1024 lines of over 1000 bytes each make more than 18 MB, past twice the limit of 8 MB.
    // So the file starts again at least twice, and the second time has to replace the old file and
    // not add another.
    for (int i = 0; i < 18 * 1024; ++i)
        core::log("%s", filler.c_str());
    core::log("最后一行");
    ASSERT_EQ(::stat(r->logPath().c_str(), &st), 0);
    EXPECT_LT(st.st_size, 8 * 1024 * 1024);
    struct stat old { };
    ASSERT_EQ(::stat((r->logPath() + ".1").c_str(), &old), 0);
    EXPECT_LE(old.st_size, 8 * 1024 * 1024);
    EXPECT_EQ(old.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::ifstream(r->logPath() + ".2").good()) << "one old file is kept";
    // Opened anew, because the path now names a later file than the one read above.
    std::ifstream latest(r->logPath());
    std::string tail((std::istreambuf_iterator<char>(latest)), std::istreambuf_iterator<char>());
    EXPECT_NE(tail.find("最后一行"), std::string::npos);
}

TEST_F(RunnerTest, AnUnusableDataFolderIsRefusedAtStart)
{
    std::string file = app.dataFolder() + "/plain";
    std::ofstream(file) << "x";
    runner::Runner refused(out, err);
    runner::Options options;
    options.dataDir = file;
    // A refused start returns false and says why on the error stream; the check comes before
    // anything is stored.
    EXPECT_FALSE(refused.start(options));
    EXPECT_NE(err.str().find("the data folder " + file + " is not a folder"), std::string::npos) << err.str();
}

// One run at a time on a data folder: a second says the folder is in use and does not start;
// once the first has ended, the folder is free again.
TEST_F(RunnerTest, ASecondRunOnTheSameDataFolderIsRefused)
{
    const std::string folder = app.dataFolder() + "/shared";
    runner::Options options;
    options.dataDir = folder;
    // On the heap, so that the test can end this run with reset while it goes on itself.
    auto first = std::make_unique<runner::Runner>(out, err);
    ASSERT_TRUE(first->start(options)) << err.str();
    {
        // Streams of its own, so that the second run's refusal is not mixed up with what the first
        // run printed.
        std::ostringstream secondOut, secondErr;
        runner::Runner second(secondOut, secondErr);
        EXPECT_FALSE(second.start(options));
        EXPECT_NE(secondErr.str().find("the data folder " + folder + " is in use by another firnaApp"), std::string::npos)
            << secondErr.str();
    }
    // Ending the runner is what frees the folder; the third start below would otherwise be refused
    // like the second.
    first.reset();
    runner::Runner third(out, err);
    EXPECT_TRUE(third.start(options)) << err.str();
}

// Pictures come over the network up to 8 MB: a longer one (well within the replies' 32 MB) is
// refused unread; the pixels of one that arrives are bounded apart.
TEST_F(RunnerTest, APictureReplyOver8MBIsRefused)
{
    auto r = startRunner();
    // Random bytes hardly compress, so the PNG comes out near the size of its pixels: 1600 x 1600
    // x 4 is about 10 MB, over the 8 MB for pictures and under the 32 MB for replies. A plain
    // colour of the same size would shrink to almost nothing.
    auto noise = [](int side) {
        const std::vector<uint8_t> rgba = testing_support::noiseBytes(static_cast<size_t>(side) * side * 4, 89);
        return ui::encodePng(side, side, rgba.data());
    };
    const std::string big = noise(1600), small = noise(16);
    // These two guard the test itself: if the encoder made the file smaller or larger, the refusal
    // below could have another cause.
    ASSERT_GT(big.size(), ui::kMaxPictureBytes);
    ASSERT_LT(big.size(), 32u << 20);
    auto* server = r->embeddedServer();
    server->reply("GET", "/pictures/big.png", devserver::Reply { 200, big, "image/png", {}, 0, false, {} });
    server->reply("GET", "/pictures/small.png", devserver::Reply { 200, small, "image/png", {}, 0, false, {} });
    for (const auto& [name, loads] : { std::pair { "big", false }, std::pair { "small", true } }) {
        SCOPED_TRACE(name);
        // Empty until the callback has run, so that "refused" can be told from "not answered yet".
        std::optional<bool> arrived;
        ui::ImageCache::shared().loadImage(server->baseUrl() + "/pictures/" + name + ".png", [&](ui::ImagePtr image, bool ok) { arrived = ok && image; });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return arrived.has_value(); }, 20));
        EXPECT_EQ(*arrived, loads);
    }
}

// Plays both ends of the radio: the commands make the devices and act for them, and a link object
// in the test takes the app's part by finding, connecting, subscribing and writing.
TEST_F(RunnerTest, RadioCommandsDriveTheSimulatedDevices)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "helmet HX-01\nbutton KBL-1\n"), 0) << err.str();
    EXPECT_NE(out.str().find("helmet HX-01 is advertising"), std::string::npos);

    // A link of the app's kind finds, connects and writes to the helmet.
    GJLightBlueTooth link;
    // Holds the devices by shared pointer, so they outlast the callback that found them. They are
    // looked up by name, as the order of discovery is not fixed.
    std::map<std::string, std::shared_ptr<ble::Peripheral>> seen;
    std::shared_ptr<ble::Characteristic> write;
    std::vector<ble::Bytes> heard;
    link.setBlockWhenDiscoverPeriperals([&](ble::CentralManager&, ble::Peripheral& p, const auto&, double) { seen[p.name()] = p.shared_from_this(); });
    // Runs for each service of either device. AE01 of the helmet is kept for writing, while AE02
    // is subscribed on both, so button presses and helmet frames arrive in the same list.
    link.setBlockWhenDiscoverCharacteristics([&](ble::Peripheral& p, ble::Service& s, const auto&) {
        for (auto& c : s.characteristics()) {
            if (c->UUID() == "AE01" && p.name() == "HX-01")
                write = c;
            if (c->UUID() == "AE02")
                p.setNotifyValue(true, *c);
        }
    });
    link.setBlockWhenDidUpdateValueForCharacteritics([&](ble::Peripheral&, ble::Characteristic& c, const auto&) { heard.push_back(c.value()); });
    // Scanning starts after the callbacks are set, since what is found is reported through them;
    // the short wait then lets the devices be heard.
    link.scan();
    EXPECT_EQ(play(*r, "wait 0.1\n"), 0);
    // Must hold before the lines below: indexing the map with a name that is missing would add a
    // null pointer.
    ASSERT_TRUE(seen.count("HX-01") && seen.count("KBL-1"));
    link.connectWithPeripheral(*seen["HX-01"]);
    link.connectWithPeripheral(*seen["KBL-1"]);
    EXPECT_EQ(play(*r, "wait 0.5\n"), 0);
    ASSERT_TRUE(write);
    // Both frames are sent at the same moment, at 0.5 + 0.1 + 0.5 = 1.1 s on the clock. The link
    // spaces them out, so the second is seen at 1.7 s, which is why the script waits a whole
    // second before it lists them.
    link.sendDataToPeriperal(*seen["HX-01"], *write, "BEBB020206", 1);
    link.sendDataToPeriperal(*seen["HX-01"], *write, "BEBB020201", 1);
    out.str("");
    EXPECT_EQ(play(*r, "wait 1\nframes HX-01\npress\nrelease\nnotify HX-01 BBBE020564\n"), 0) << err.str();
    // Clock seconds since the run began: the start lets 0.5 s pass, the waits 0.6 s more.
    EXPECT_NE(out.str().find("1.100 BEBB020206\n1.700 BEBB020201\n"), std::string::npos) << out.str();
    // The first two values came before the script's press, so the press, the release and the
    // helmet's frame are numbers 2, 3 and 4. The hex of "notify" arrives byte by byte, BBBE020564
    // as five bytes.
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(heard[2], (ble::Bytes { 0xFC }));
    EXPECT_EQ(heard[3], (ble::Bytes { 0x00 }));
    EXPECT_EQ(heard[4], (ble::Bytes { 0xBB, 0xBE, 0x02, 0x05, 0x64 }));
    EXPECT_EQ(play(*r, "drop HX-01\n"), 0) << err.str();
    EXPECT_EQ(seen["HX-01"]->state(), ble::PeripheralState::Disconnected);

    // The refused forms: too few digits for the address, a battery value larger than one byte,
    // letters that are not hex and an odd number of digits. The last line fails because "drop"
    // above has already ended the link.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        { "helmet", "usage: helmet NAME [MAC12] [BATTERY]" },
        { "helmet H2 A1B2", "usage: helmet NAME [MAC12] [BATTERY]" },
        { "helmet H2 A1B2C3D4E5F6 1FF", "usage: helmet NAME [MAC12] [BATTERY]" },
        { "helmet HX-01", "a device named HX-01 is already there" },
        { "radio up", "usage: radio on|off" },
        { "notify HX-01 XYZ", "usage: notify NAME HEX" },
        { "notify HX-01 BBB", "usage: notify NAME HEX" },
        { "frames nobody", "no device named nobody" },
        { "drop HX-01", "HX-01 has no link to lose" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        err.str("");
        EXPECT_EQ(play(*r, std::string(c.line) + "\n"), 1);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
}

TEST_F(RunnerTest, FreshDataFolderStartsOnTheSignInEntry)
{
    auto r = startRunner();
    // The comment and the empty line count as done and do not fail the script.
    EXPECT_EQ(play(*r, "# a comment\n\nscreen\nexpect-not 圈子\n"), 0) << err.str();
    EXPECT_NE(out.str().find("FNLoginVC"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, StoredSignInStartsOnTheTabShell)
{
    // Must be stored before the start, which chooses between the sign-in screen and the tabs by
    // it.
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    EXPECT_EQ(play(*r, "expect 圈子\ntab 4\nwait 1\nscreen\n"), 0) << err.str();
    EXPECT_NE(out.str().find("FNTabBarViewController"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, UnknownCommandAndFailedExpectationEndTheScriptWithStatusOne)
{
    auto r = startRunner();
    // The second line ends the script, so the third is not run; the message gives the number of
    // the line and the word it did not know.
    EXPECT_EQ(play(*r, "screen\nfly away\nscreen\n"), 1);
    EXPECT_NE(err.str().find("unknown command: fly"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();

    err.str("");
    EXPECT_EQ(play(*r, "expect 这段文字不在屏幕上\n"), 1);
    EXPECT_NE(err.str().find("expected \"这段文字不在屏幕上\" on screen"), std::string::npos) << err.str();

    err.str("");
    EXPECT_EQ(play(*r, "wait soon\n"), 1);
    EXPECT_NE(err.str().find("wait needs a number of seconds"), std::string::npos) << err.str();

    // A missing row, a word for a number and a negative row are refused by their form, with the
    // usage line. The command further down has the right form and fails because there is no picker
    // to turn.
    for (const char* line : { "wheel #datePicker 0\n", "wheel #datePicker zero 9\n", "wheel #datePicker 0 -1\n" }) {
        err.str("");
        EXPECT_EQ(play(*r, line), 1) << line;
        EXPECT_NE(err.str().find("wheel TARGET COMPONENT ROW"), std::string::npos) << line << err.str();
    }
    err.str("");
    EXPECT_EQ(play(*r, "wheel #datePicker 0 9\n"), 1) << "no picker on screen";
}

TEST_F(RunnerTest, InteractiveRunCarriesOnAfterAFailure)
{
    auto r = startRunner();
    // With interactive set, a failing line is reported and the next one is read, and the run ends
    // with 0. "quit" ends it before the last line and leaves quitRequested true for the program to
    // act on.
    std::istringstream in("tap #nothingHere\nhelp\nquit\nscreen\n");
    EXPECT_EQ(r->run(in, true), 0);
    EXPECT_NE(err.str().find("#nothingHere"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("expect TEXT"), std::string::npos);
    EXPECT_TRUE(r->quitRequested());
}

TEST_F(RunnerTest, RequestsListsWhatTheServerReceivedThenForgetsIt)
{
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    ASSERT_NE(r->embeddedServer(), nullptr);
    EXPECT_EQ(play(*r, "wait 1\nrequests\n"), 0) << err.str();
    EXPECT_NE(out.str().find("POST /app/user/userInfo"), std::string::npos) << out.str();
    // Printing the requests also empties the server's list, so each "requests" line shows what
    // came since the one before.
    EXPECT_EQ(r->embeddedServer()->requestCount(), 0u);

    // A long body shows its first 200 characters and its length, unless asked for whole.
    const std::string text(300, 'a');
    // A client of the test's own, so that the bodies have an exact, known length, whatever the app
    // sends.
    net::HttpClient client;
    for (const char* asked : { "requests\n", "requests --full\n" }) {
        net::HttpRequest request;
        request.method = "POST";
        request.url = r->embeddedServer()->baseUrl() + "/app/long";
        request.body = nlohmann::json { { "text", text } }.dump();
        request.headers = { { "Content-Type", "application/json" } };
        bool done = false;
        client.send(request, [&](net::HttpResult) { done = true; });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 20));
        out.str("");
        EXPECT_EQ(play(*r, asked), 0) << err.str();
        const bool full = std::string(asked).find("--full") != std::string::npos;
        // The 300 letters in a row can be found only if the body was printed whole; the shortened
        // form stops at 200 characters. The length given there is 300 and the 11 characters of
        // JSON around the text, 311.
        EXPECT_EQ(out.str().find(text) != std::string::npos, full) << out.str();
        EXPECT_EQ(out.str().find("(311 characters; requests --full shows all)") != std::string::npos, !full) << out.str();
    }
    EXPECT_EQ(play(*r, "requests all\n"), 1);

    // A body over what the server keeps (64 KB) is shown cut, with the length it came with.
    net::HttpRequest big;
    big.method = "POST";
    big.url = r->embeddedServer()->baseUrl() + "/app/big";
    // 100,000 letters and 12 characters of JSON make the 100,012 bytes named below. The server
    // keeps the first 65,536 and remembers the full length.
    big.body = nlohmann::json { { "track", std::string(100000, 'x') } }.dump();
    big.headers = { { "Content-Type", "application/json" } };
    bool sent = false;
    client.send(big, [&](net::HttpResult) { sent = true; });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return sent; }, 20));
    out.str("");
    EXPECT_EQ(play(*r, "requests\n"), 0) << err.str();
    EXPECT_NE(out.str().find("POST /app/big {\"track\":\"xxx"), std::string::npos) << out.str().substr(0, 300);
    EXPECT_NE(out.str().find("(100012 bytes; the server kept the first 65536)"), std::string::npos) << out.str().substr(0, 400);

    // --replies: each request's reply under it, its status and body (a picture by its type and
    // size); with --full whole.
    r->embeddedServer()->reply("GET", "/demo-check/edited", R"({"status":200,"msg":"编辑过的回复","data":{"n":1}})");
    devserver::Reply picture;
    // Not text, so the listing gives the type and the size in place of the bytes, even with
    // --full.
    picture.body = std::string(500, '\x89');
    picture.contentType = "image/png";
    r->embeddedServer()->reply("GET", "/demo-check/picture", picture);
    for (const char* path : { "/demo-check/edited", "/demo-check/picture" }) {
        net::HttpRequest request;
        request.url = r->embeddedServer()->baseUrl() + path;
        bool done = false;
        client.send(request, [&](net::HttpResult) { done = true; });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 20));
    }
    out.str("");
    EXPECT_EQ(play(*r, "requests --replies --full\n"), 0) << err.str();
    EXPECT_NE(out.str().find("GET /demo-check/edited\n  reply 200 {\"data\":{\"n\":1},\"msg\":\"编辑过的回复\",\"status\":200}\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("GET /demo-check/picture\n  reply 200 (image/png, 500 bytes)\n"), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(play(*r, "wait 1\nrequests\n"), 0);
    EXPECT_EQ(out.str().find("  reply "), std::string::npos) << "replies only when asked for";
    EXPECT_EQ(play(*r, "requests --replies --loud\n"), 1);
}

// Follows the sign-in from the keys typed to the request received, then checks what it left
// behind: the stored login state and the request for the position token that comes after it.
TEST_F(RunnerTest, PasswordSignInReachesTheTabShellAndTheServerSeesIt)
{
    auto r = startRunner();
    ASSERT_NE(r->embeddedServer(), nullptr);
    EXPECT_EQ(play(*r, "tap #ToPasswordLogin\n"
                       "type #phoneTF 13900001111\n"
                       "type #PassWordTF abc123\n"
                       "tap #LoginBtn\n"
                       "wait 2\n"
                       "expect 圈子\n"),
        0)
        << err.str();
    auto logins = r->embeddedServer()->requests("/app/login/oauth/login");
    // The assertion keeps the next lines from reading an entry that is not there, and exactly one
    // means that a single tap sent a single login.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].json()["account"], "13900001111");
    EXPECT_EQ(logins[0].json()["password"], "abc123");
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "1");
    EXPECT_FALSE(r->embeddedServer()->requests("/app/user/setGpsToken").empty());
}

TEST_F(RunnerTest, PicturesFromWebAddressesAreDownloadedIntoTheImageCache)
{
    auto r = startRunner();
    auto* server = r->embeddedServer();
    ASSERT_NE(server, nullptr);
    devserver::Reply picture;
    picture.body = ui::Image::withColor(ui::Color::black(), { 2, 2 })->pngData();
    picture.contentType = "image/png";
    server->reply("GET", "/avatars/a.png", picture);

    bool done = false, ok = false;
    ui::ImageCache::shared().loadImage(server->baseUrl() + "/avatars/a.png", [&](ui::ImagePtr image, bool success) {
        done = true;
        ok = success && image;
    });
    ASSERT_TRUE(app.pumpUntil([&] { return done; }));
    EXPECT_TRUE(ok);

    // Reset, or the second wait would end at once on the first picture's answer.
    done = false;
    // The answer comes for an address that is not fetched, too, with success false, so a caller
    // waiting for it is not left hanging.
    ui::ImageCache::shared().loadImage("demo://nowhere.png", [&](ui::ImagePtr, bool success) {
        done = true;
        ok = success;
    });
    ASSERT_TRUE(app.pumpUntil([&] { return done; }));
    EXPECT_FALSE(ok) << "only http and https are fetched";
}

}

namespace {

// Writes a time in seconds since 1970 as GPX wants it, in UTC and in whole seconds, the fraction
// cut off: 3600.5 gives 1970-01-01T01:00:00Z. UTC keeps the result the same in any time zone, and
// the 20 characters fit the buffer.
std::string isoUtc(double seconds)
{
    time_t t = static_cast<time_t>(seconds);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string recordedDay()
{
    std::string path = FIRNA_TEST_DATA_DIR;
    path += "/gpx/miraski-2015.gpx";
    return path;
}

TEST_F(RunnerTest, GpsCommandsAndTheirErrors)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "gps\n"), 0);
    EXPECT_NE(out.str().find("gps: off"), std::string::npos);
    // Each line is refused for another reason: a latitude beyond 90 degrees, a word for a number,
    // a missing longitude, a file that is not there, a speed of zero or in words, and too many
    // words.
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        { "gps at 91 10", "gps at needs a latitude" },
        { "gps at 46 ten", "gps at needs a latitude" },
        { "gps at 46", "usage: gps FILE [SPEED]" },
        { "gps /nonexistent/day.gpx", "cannot read /nonexistent/day.gpx: no such file" },
        { "gps " + recordedDay() + " 0", "the replay speed is a number" },
        { "gps " + recordedDay() + " fast", "the replay speed is a number" },
        { "gps a b c", "usage: gps FILE [SPEED]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        err.str("");
        EXPECT_EQ(play(*r, c.line + "\n"), 1);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
    out.str("");
    // A third number, the height, is allowed after the two coordinates. "gps" alone reports the
    // source in use, and "gps off" must leave the shared source off.
    EXPECT_EQ(play(*r, "gps at 46.5 10.5 2100\ngps\ngps off\n"), 0) << err.str();
    EXPECT_NE(out.str().find("gps: one fixed position"), std::string::npos) << out.str();
    EXPECT_EQ(loc::PositionSource::shared().mode(), loc::PositionSource::Mode::Off);
}

// Takes a session from the start button to the server. At 100x the 51 recorded minutes last 3060 /
// 100 = 30.6 s, so "wait 31" delivers each point before the session is paused and the end button
// is held down for the 4 s.
TEST_F(RunnerTest, AReplayedDayIsRecordedAndUploaded)
{
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    ASSERT_NE(r->embeddedServer(), nullptr);
    EXPECT_EQ(play(*r, "wait 1\ntab 2\nwait 1\ntap 开始滑雪\nwait 1\n"
                       "gps "
                      + recordedDay() + " 100\n"
                                        "wait 31\ngps\n"
                                        "expect-not 0.00\n"
                                        "tap #pauseButton\nhold #endButton\nwait 4\nlift\nwait 1\n"
                                        "expect-class FNMotionTrajectoryVC\n"),
        0)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("gps: replaying 564 points (51.0 min recorded) at 100x"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("gps: 564 of 564 points delivered (the replay has ended)"), std::string::npos) << out.str();
    auto uploads = r->embeddedServer()->requests("/app/userSkiingRecord/insert");
    // One session makes one upload; the body is read only after this holds.
    ASSERT_EQ(uploads.size(), 1u);
    auto body = uploads[0].json();
    EXPECT_EQ(body["number"], 1);
    // A range and not one number, since the distance is a sum over the points that the recording
    // filters and rounds on its way.
    EXPECT_GT(body["km"].get<double>(), 6.5);
    EXPECT_LT(body["km"].get<double>(), 7.5);
    EXPECT_NEAR(body["slope"].get<double>(), 1034, 1);
    EXPECT_EQ(body["snowResorts"], "阿尔卑斯雪乐园");

    // The demo server keeps it: the home totals count it and the diary lists it first.
    EXPECT_EQ(play(*r, "back\nwait 1\nexpect-class FNHelmetVC\nexpect 524.5\nexpect 26\ntap 里程日记\nwait 1\n"), 0) << err.str() << out.str();
    const std::string screen = r->driver().dump();
    const size_t first = screen.find("Label#snowNameLabel");
    ASSERT_NE(first, std::string::npos) << screen;
    // Cuts out the first name label's line of the dump. The dump runs from top to bottom, so this
    // is the top row of the diary.
    const std::string firstRow = screen.substr(first, screen.find('\n', first) - first);
    EXPECT_NE(firstRow.find("\"阿尔卑斯雪乐园\""), std::string::npos) << "the new session leads the diary: " << firstRow;
}

TEST_F(RunnerTest, WaitCarriesALongReplayToItsEnd)
{
    // About five hours: the recorded day five times over, each copy an hour after the last.
    std::string error;
    auto day = loc::readGpxFile(recordedDay(), error);
    ASSERT_TRUE(day) << error;
    std::string gpx = R"(<?xml version="1.0"?><gpx version="1.1"><trk><trkseg>)";
    size_t count = 0;
    // Each copy is moved on by 3600 s. The day lasts 51 minutes, so the copies do not overlap and
    // the times keep rising; together they span 4 hours and 51 minutes, about the 290.9 minutes
    // expected below.
    for (int copy = 0; copy < 5; ++copy)
        for (auto& p : day->points) {
            char line[256];
            std::snprintf(line, sizeof line, R"(<trkpt lat="%.6f" lon="%.6f"><ele>%.1f</ele><time>%s</time></trkpt>)", p.coordinate.latitude,
                p.coordinate.longitude, p.elevation, isoUtc(p.time + copy * 3600.0).c_str());
            gpx += line;
            ++count;
        }
    gpx += "</trkseg></trk></gpx>";
    std::string file = app.dataFolder() + "/long.gpx";
    std::ofstream(file) << gpx;

    auto r = startRunner();
    // 290.9 minutes at 100x take 290.9 x 60 / 100 = 174.5 s, so 175 is just enough, and a wait
    // that fell behind would leave points undelivered.
    EXPECT_EQ(play(*r, "gps " + file + " 100\nwait 175\ngps\n"), 0) << err.str();
    EXPECT_NE(out.str().find("(290.9 min recorded)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("gps: " + std::to_string(count) + " of " + std::to_string(count) + " points delivered (the replay has ended)"),
        std::string::npos)
        << out.str();
}

}

namespace {

TEST_F(RunnerTest, ARefusedActionPrintsItsToast)
{
    // Joining a team needs a bound helmet: once it is released, the app says so, and so does the
    // runner, though the toast is gone by the end of the wait.
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    // Releases the helmet the stored user starts with; the refusal further down depends on it.
    EXPECT_EQ(play(*r, "wait 1\ntab 3\nwait 1\ntap 停止搜索\nwait 1\ntap #unbindButton\nwait 1\ntap 确认\nwait 3\n"), 0) << err.str();
    out.str("");
    // The lobby's cards are buttons whose texts are labels inside them: listed and tappable.
    EXPECT_EQ(play(*r, "tab 1\nwait 1\nscreen\ntap 好友组队\nwait 1\ntype #TeamNumberViewField 204812\ntype #PassWordViewField 2048\n"
                       "tap #joinButton\nwait 3\n"),
        0)
        << err.str();
    EXPECT_NE(out.str().find("Button#friendGroupButton (15,70,345,90) \"好友组队\" \"输入队伍编号加入，或创建自己的队伍\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("toast: 您还没有绑定设备，请绑定设备后。再试。\n"), std::string::npos) << out.str();
    // Searches again from one character past the first find; no second find means that the toast
    // was printed once, though several steps of the wait saw it.
    EXPECT_EQ(out.str().find("toast: 您还没有绑定设备", out.str().find("toast: 您还没有绑定设备") + 1), std::string::npos) << "once";
}

// A picture given to the album is an item of the phone's photo library too: the system picker
// (a new avatar) offers it by its file's name.
TEST_F(RunnerTest, AnAlbumPictureIsInThePhotoLibrary)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "album qr/bind-KV-0007.png\n"), 0) << err.str() << out.str();
    // The library is shared by the whole process, so the picture just added is its last item, and
    // the reset below keeps it out of the tests that follow.
    const auto& items = picker::PhotoLibrary::shared().items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().name, "bind-KV-0007.png");
    ASSERT_TRUE(items.back().image);
    EXPECT_EQ(items.back().image->size(), (ui::Size { 320, 320 }));
    picker::PhotoLibrary::shared().reset();
}

TEST_F(RunnerTest, AnAlbumVideoIsPublishedConvertedOrAsItIs)
{
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    struct Case {
        const char* file;
        // The name tells which way the movie went: one published as it is keeps _ski.mp4 at the
        // end of its stored name, a converted one does not. Both end in .mp4.
        bool converted; // a converted movie is stored under the conversion's name
    } cases[] = { { "video/ski.mp4", false }, { "video/ski.mov", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both files are published in the same run, so the first one's requests are dropped for
        // the count below to stay at one.
        r->embeddedServer()->clearRequests();
        // The picker lists a file by its bare name, so the first 6 characters, "video/", are cut
        // off: video/ski.mov is tapped as ski.mov.
        EXPECT_EQ(play(*r, std::string("wait 1\nalbum ") + c.file + "\ntap #addCircleButton\ntap 从手机相册选择\nwait 1\ntap " + (std::string(c.file).substr(6)) + "\ntap 完成\nwait 1\nexpect 编辑封面\ntype #titleField 八秒钟的滑雪小视频，来自相册里的一段影片\ntype #bodyText 视频\n"
                                                                                                                                                                   "tap #senderButton\nwait 3\nexpect-class FNCircleVC\n"),
            0)
            << err.str() << out.str();
        auto inserts = r->embeddedServer()->requests("/app/circle/insert");
        ASSERT_EQ(inserts.size(), 1u);
        const std::string content = inserts[0].json()["content"];
        EXPECT_EQ(inserts[0].json()["type"], 1);
        EXPECT_EQ(content.compare(content.size() - 4, 4, ".mp4"), 0) << content;
        EXPECT_EQ(content.find("_ski.mp4") == std::string::npos, c.converted) << content;
    }
}

TEST_F(RunnerTest, TheDemoHasAHelpPageAndAHotline)
{
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    out.str("");
    EXPECT_EQ(play(*r, "wait 1\ntab 3\nwait 1\ntap 停止搜索\nwait 1\ntap 在线客服\nwait 2\nscreen\ntap 客服电话\nwait 1\nexpect 400-000-0000\n"), 0)
        << err.str() << out.str();
    // The address the web view holds is checked apart from the text of the page, which shows that
    // the page also loaded.
    EXPECT_NE(out.str().find("url=\"" + r->embeddedServer()->baseUrl() + "/service/chatlink.html\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("常见问题"), std::string::npos) << "the page was fetched and shown: " << out.str();
}

TEST_F(RunnerTest, AQRPictureShownToTheScannerBindsTheHelmetAndUnbindingReleasesIt)
{
    // The demo server keeps the binding: the demo user's helmet starts bound; released, it stays
    // released until its QR code binds it again.
    testing_support::storeDemoSignIn();
    auto r = startRunner();
    auto* server = r->embeddedServer();
    ASSERT_NE(server, nullptr);
    // The same picture the demo offers, given by its full path, because the camera command reads a
    // file from the disk.
    std::string qr = std::string(FIRNA_TEST_DATA_DIR) + "/../../tools/devserver/demo/qr/bind-KV-0007.png";
    EXPECT_EQ(play(*r, "wait 1\ntab 3\nwait 1\nhelmet KV-0007\nbutton KBL-7\nwait 1\ntap 确认连接\nwait 1\ntap 确认连接\nwait 3\nexpect 已连接\n"), 0) << err.str() << out.str();
    EXPECT_EQ(play(*r, "tap #unbindButton\nwait 1\ntap 确认\nwait 3\nexpect 添加设备\n"), 0) << err.str() << out.str();
    // Released with one request, and the stored state must say so as well. Leaving the tab and
    // coming back then makes the screen ask again, which shows that the release was kept.
    EXPECT_EQ(server->requests("/app/user/relieve").size(), 1u);
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
    EXPECT_EQ(play(*r, "tab 0\nwait 1\ntab 3\nwait 1\nexpect 添加设备\n"), 0) << "still released: " << err.str();

    // The picture stands in for what the phone's camera sees; the scanner reads the code from it
    // and binds the helmet by the number in it.
    EXPECT_EQ(play(*r, "tap 添加设备\nwait 1\ncamera " + qr + "\nwait 3\nexpect 已连接\n"), 0) << err.str() << out.str();
    auto binds = server->requests("/app/user/bind");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].json()["uid"], "20230007");

    EXPECT_EQ(play(*r, "camera /nonexistent.png\n"), 1);
    EXPECT_NE(err.str().find("cannot read /nonexistent.png"), std::string::npos);
}

// Covers what a simulated peer may do: write to the user, write in a group it belongs to and name
// a group by its id or its team number. It also covers the refusals, each of which must say what
// is wrong.
TEST_F(RunnerTest, PeersWriteToTheSignedInUserAndTheirGroupsAndFailuresCanBeInjected)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                       "peer 10000 say 你好 雪友\npeer 10002 say T-2048 集合了\nim fail send\nim\n"),
        0)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("im: signed in as 10001"), std::string::npos) << "the app's login passed the signature check: " << out.str();
    EXPECT_NE(out.str().find("group T-2048 (Meeting) 204812的队伍 owner 10000 members 10000,10002"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("10002 北国风光: 集合了"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("10000 踏雪无痕: 你好 雪友"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("im: the next send fails"), std::string::npos);
    EXPECT_EQ(play(*r, "peer 99999 say 你好\n"), 1) << "an unknown peer";
    EXPECT_NE(err.str().find("there is no user 99999; the simulated users are 10000 (踏雪无痕)"), std::string::npos) << err.str();
    EXPECT_EQ(play(*r, "peer 10003 say T-2048 我不在队里\n"), 1) << "a peer outside the group cannot write in it";
    EXPECT_NE(err.str().find("10003 is not a member of T-2048"), std::string::npos) << err.str();
    // The team's code (what the app shows) names its chat group; an unknown number is refused,
    // not sent one to one as the start of the text.
    out.str("");
    EXPECT_EQ(play(*r, "peer 10002 say 204812 到山顶了\nim\n"), 0) << err.str();
    EXPECT_NE(out.str().find("peer 10002 wrote in T-2048"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("10002 北国风光: 到山顶了"), std::string::npos) << out.str();
    EXPECT_EQ(play(*r, "peer 10000 say 999999 到了吗\n"), 1);
    EXPECT_NE(err.str().find("no group or team 999999"), std::string::npos) << err.str();
    // The quotes make the number part of the text, so this is a message to the user, where the
    // same words unquoted were taken as a group to write in.
    EXPECT_EQ(play(*r, "peer 10000 say \"999999 到了吗\"\n"), 0) << "quoted, a number may begin the text: " << err.str();

    // A peer's escape sequence reaches the terminal as text, not as a command to it.
    out.str("");
    // The message carries real control characters through the script. The peer's text is printed
    // by "im", so they have to be written out on the way to the terminal.
    EXPECT_EQ(play(*r, "peer 10000 say \x1b]0;owned\x07\x1b[2J清屏\nim\n"), 0) << err.str();
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find('\x07'), std::string::npos);
    EXPECT_NE(out.str().find("\\x1B[2J清屏"), std::string::npos) << out.str();
}

TEST(RunnerTerminalText, ControlCharactersAreWrittenOut)
{
    // Tab and line feed stay as they are; other control characters become a backslash, an x and
    // two capital hex digits, so one escape byte turns into the four characters \x1B. Bytes of
    // longer UTF-8 characters are left alone, as the second check shows.
    EXPECT_EQ(runner::terminalText("a\x1b[31mb\tc\nd\x7f\x01"), "a\\x1B[31mb\tc\nd\\x7F\\x01");
    EXPECT_EQ(runner::terminalText("雪友"), "雪友");
}

}

namespace {

TEST_F(RunnerTest, APeersTeamInvitationIsAcceptedFromTheLobby)
{
    auto r = startRunner();
    // Before any invitation the lobby's notice has no height: nothing of it is seen, so neither
    // expect nor tap finds it, and the screen says why.
    EXPECT_EQ(play(*r, "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                       "tab 1\nwait 1\nexpect-not 您收到一条组队邀请\nscreen\n"),
        0)
        << err.str();
    // The notice is in the tree with its text but 0 high. The dump lists it and says why it is
    // unseen, and the refusals of "tap" and "expect" below give the same reason.
    EXPECT_NE(out.str().find("Button#InvitationNoticeView (15,70,345,0) \"您收到一条组队邀请，点击查看\" unseen=\"zero size\""), std::string::npos)
        << out.str();
    EXPECT_EQ(play(*r, "tap #InvitationNoticeView\n"), 1);
    EXPECT_NE(err.str().find("no visible view matches #InvitationNoticeView (Button#InvitationNoticeView is not seen: zero size)"), std::string::npos)
        << err.str();
    EXPECT_EQ(play(*r, "expect 您收到一条组队邀请\n"), 1);
    EXPECT_NE(err.str().find("expected \"您收到一条组队邀请\" on screen (Button#InvitationNoticeView is not seen: zero size)"), std::string::npos)
        << err.str();
    err.str("");
    out.str("");
    // Signed in, the device tab has loaded the bound helmet; the peer's push arrives.
    EXPECT_EQ(play(*r, "tab 3\nwait 1\ntap 停止搜索\nwait 1\npeer 10000 invite 204812 2048 1.5\ntab 1\nwait 1\ntap #InvitationNoticeView\nwait 1\n"
                       "expect 踏雪无痕\nexpect 距您1.50km\ntap 同意入队\nwait 2\nexpect-class FNTeamMemberListVC\nim\n"),
        0)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("peer 10000 invited you to team 204812"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("members 10000,10002,10001"), std::string::npos) << "the app joined the team chat: " << out.str();
    auto joins = r->embeddedServer()->requests("/app/helmetTeam/joinTeam");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].json()["troopUid"], "204812");

    // An unknown peer, a distance that is no number and a missing password; none of them may send
    // an invitation.
    EXPECT_EQ(play(*r, "peer 10009 invite 204812 2048\n"), 1);
    EXPECT_NE(err.str().find("no simulated user 10009"), std::string::npos) << err.str();
    EXPECT_EQ(play(*r, "peer 10000 invite 204812 2048 far\n"), 1);
    EXPECT_EQ(play(*r, "peer 10000 invite 204812\n"), 1);
}

}

namespace {

TEST_F(RunnerTest, ATeamOfOnesOwnIsCreatedChattedInWithAHeldVoiceAndDisbanded)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                       "tab 1\nwait 1\ntap #friendGroupButton\nwait 1\ntap #TopCreateButton\nwait 1\n"
                       "type #CreatePassWordViewField 1234\ntap #createButton\nwait 2\nexpect-class FNTeamMemberListVC\n"
                       "tap #chatButton\nwait 1\ntap #switchButton\nhold #recordButton 2.4\nwait 1\nexpect [语音] 2\"\n"),
        0)
        << err.str() << out.str();
    auto stored = r->embeddedServer()->requests("/app/helmetTeam/setTeamIm");
    ASSERT_EQ(stored.size(), 1u);
    // The chat group's id is made during the run, so it is taken from the request that stores it
    // with the team.
    const std::string group = stored[0].json()["imCode"];
    auto sent = im::IMManager::shared().latestMessages({}, {}, group, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Held for 2.4 s and counted in whole seconds, the same 2 that the chat shows.
    EXPECT_EQ(sent[0].duration, 2);

    EXPECT_EQ(play(*r, "hold #recordButton soon\n"), 1);
    EXPECT_NE(err.str().find("hold: SECONDS is a number of seconds"), std::string::npos) << err.str();
    EXPECT_EQ(play(*r, "back\nwait 1\ntap #teamControlsBtn\nwait 1\ntap 确定退出\nwait 2\nexpect-class FNGroupVC\n"), 0) << err.str();
    // Asked of the shared manager by the id kept above, since the screen no longer shows the team.
    EXPECT_FALSE(im::IMManager::shared().groupInfo(group)) << "the chat group went with the team";
}

}

namespace {

// What a fresh run prints for `script` after a password sign-in and a look at its requests.
std::string playSignedIn(const std::string& script)
{
    // Harness, streams and runner are made anew for each call, so two calls start from the same
    // state and their outputs can be compared. The runner stands last and is therefore gone before
    // the harness.
    testing_support::AppHarness app;
    std::ostringstream out, err;
    runner::Runner r(out, err);
    runner::Options options;
    EXPECT_TRUE(r.start(options)) << err.str();
    std::istringstream in("tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                          "requests\n"
        + script);
    EXPECT_EQ(r.run(in, false), 0) << err.str();
    return out.str();
}

// The request lines of a run's output, sorted (requests in flight together arrive in any order).
std::string requestLines(const std::string& printed)
{
    // Keeps the lines that begin with a method and a path, as "requests" prints them. rfind with
    // position 0 looks at the start of the line alone, so a path inside other text is not taken.
    std::vector<std::string> sorted;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("POST /", 0) == 0 || line.rfind("GET /", 0) == 0)
            sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    std::string lines;
    for (const auto& line : sorted)
        lines += line + "\n";
    return lines;
}

// Dumping the screen lays it out, and that must not be what makes a tab load its data. Each tab is
// played twice, with and without a look right after it opens, and the requests and the final
// screen have to agree.
TEST(RunnerLayout, WhatHappensDoesNotDependOnLookingAtTheScreen)
{
    // What the sign-in sends by itself; a tab opened after it must add to this.
    const std::string signInOnly = requestLines(playSignedIn(""));
    struct Case {
        const char* tab;
        const char* request; // one the tab sends without being looked at
    };
    const Case cases[] = { { "0", "/app/circle/find" }, { "1", "/app/user/getUserTeam" }, { "3", "/app/user/getUserHelmet" }, { "4", "/app/user/userInfo" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("tab ") + c.tab);
        const std::string unseen = playSignedIn(std::string("tab ") + c.tab + "\nwait 3\nrequests\nscreen\n");
        const std::string looked = playSignedIn(std::string("tab ") + c.tab + "\nscreen\nwait 3\nrequests\nscreen\n");
        EXPECT_EQ(requestLines(unseen), requestLines(looked));
        // The circle tab is the first: its feed goes out with the sign-in; the others on their own.
        const std::string sent = requestLines(unseen);
        EXPECT_NE(sent.find(c.request), std::string::npos) << sent;
        // The first tab is already open after the sign-in and its feed is part of that output, so
        // it need not send more when it is chosen again.
        if (std::string(c.tab) != "0") {
            EXPECT_GT(sent.size(), signInOnly.size()) << sent;
        }
        // The screen at the end is the same.
        auto lastDump = [](const std::string& printed) {
            // The demo server's port differs from run to run.
            std::string dump = printed.substr(printed.rfind("\nWindow "));
            for (size_t at = 0; (at = dump.find("127.0.0.1:", at)) != std::string::npos;) {
                at += 10;
                size_t end = at;
                while (end < dump.size() && std::isdigit(static_cast<unsigned char>(dump[end])))
                    ++end;
                dump.replace(at, end - at, "PORT");
            }
            return dump;
        };
        EXPECT_EQ(lastDump(unseen), lastDump(looked));
    }
}

}

namespace {

// A like from far down a list (its second page) reloads its first page: the list shows the rows
// that are left, not an empty area below them.
TEST(RunnerLists, AListReloadedFromItsSecondPageStillShowsRows)
{
    // For each list: the commands that open it, its name in the dump, the request that fills it
    // and the tap that likes a post far down.
    struct Case {
        const char* name;
        const char* open;
        const char* list;
        const char* pagePath;
        const char* like;
    };
    const Case cases[] = {
        { "the circle feed", "", "CollectionView#CollectionView", "/app/circle/find", "tap @109" },
        { "the own home page", "tab 4\nwait 1\ntap 个人主页\nwait 1\n", "CollectionView#CollectionView", "/app/user/getUserInfo", "tap 33" },
        { "the post search", "tap #circleSearchBox\nwait 1\ntype #circleSearchField 雪\nenter #circleSearchField\nwait 2\n",
            "CollectionView#searchResults", "/app/circle/find", "tap 49" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = c.open;
        const std::string list = c.list;
        // Eight pages are enough to reach the end of the first page of posts and make the list ask
        // for the second; the check for page 2 below fails if they are not.
        for (int i = 0; i < 8; ++i)
            script += "scroll #" + list.substr(list.find('#') + 1) + " down\n";
        // The first "requests" prints the loading of the pages, the second the like and what
        // follows it, so their order in the output is the order of events.
        script += std::string("wait 1\nrequests\n") + c.like + "\nwait 2\nrequests\nscreen\n";
        const std::string printed = playSignedIn(script);
        const std::string page2 = std::string("POST ") + c.pagePath + " {\"data\":";
        ASSERT_NE(printed.find("\"page\":2"), std::string::npos) << printed;
        const size_t liked = printed.find("GET /app/circle/love?id=");
        ASSERT_NE(liked, std::string::npos) << printed;
        // The search starts at the like, as the same request also stands before it from the first
        // loading.
        EXPECT_NE(printed.find(page2, liked), std::string::npos) << "the like reloads the list";
        const size_t shown = printed.rfind(c.list);
        ASSERT_NE(shown, std::string::npos);
        // The last dump is the one after the reload. A cell behind the list's own line shows that
        // the list has rows in view and was not left scrolled past its end.
        EXPECT_NE(printed.find("FNPersonHomeCollectionCell", shown), std::string::npos) << printed.substr(shown, 400);
    }
}

}

namespace {

// A request to the runner's embedded server as the signed-in demo user makes it.
// What the embedded demo server answers a client signed in as the app signs in.
nlohmann::json askDemo(runner::Runner& r, const std::string& method, const std::string& pathAndQuery, const nlohmann::json& body = nullptr)
{
    net::HttpClient client;
    // Sends one request and turns the run loop until the answer is there. The callback writes into
    // a local, which is why the wait stands in the same block.
    auto send = [&](const std::string& how, const std::string& path, const std::string& token, const nlohmann::json& content) {
        net::HttpRequest request;
        request.method = how;
        request.url = r.embeddedServer()->baseUrl() + "/app/" + path;
        request.headers = { { "Content-Type", "application/json" }, { "Authorization", token } };
        // A null body means none is sent, as for a GET; an empty object is still sent as {}.
        if (!content.is_null())
            request.body = content.dump();
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult answer) { result = std::move(answer); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        // Parsing does not throw: a body that is not JSON, or not an object, becomes an empty
        // object, so a caller can look for a key and simply not find it.
        auto reply = result ? nlohmann::json::parse(result->response.body, nullptr, false) : nlohmann::json();
        return reply.is_object() ? reply : nlohmann::json::object();
    };
    // Signs in again on each call, since the server's answers depend on who asks; the token comes
    // back in the reply's msg.
    const std::string token = send("POST", "login/oauth/login", "", { { "phone", "13800000000" }, { "code", "1234" } }).value("msg", "");
    return send(method, pathAndQuery, token, body);
}

// The chats through a restart on one data folder: the team chat and 我的私信 show what they
// showed, in order, with their unread counts; --fresh-demo starts them afresh with the demo.
TEST_F(RunnerTest, ChatsComeBackAfterARestart)
{
    // One folder for the three runs below. Each run sits in a block of its own, so it has ended
    // and freed the folder before the next one starts.
    const std::string folder = app.dataFolder() + "/chats";
    auto start = [&](bool fresh) { return startIn(folder, fresh); };
    const std::string openPrivateMessages = "tab 4\nwait 1\ntap 个人主页\nwait 1\ntap #sixinButton\nwait 1\nexpect 我的私信\n";
    // The rows of 我的私信 as title: last message [badge].
    auto rows = [](runner::Runner& r) {
        std::string dump = r.driver().dump(), shown;
        for (size_t at = 0; (at = dump.find("Label#", at)) != std::string::npos; ++at) {
            // Where the first quote lies beyond the end of the line, this label shows no text and
            // is passed over; otherwise the next label's text would be taken for its own.
            const size_t quote = dump.find('"', at), end = dump.find('\n', at);
            if (quote > end)
                continue;
            const std::string name = dump.substr(at + 6, dump.find(' ', at) - at - 6), text = dump.substr(quote, end - quote);
            // A title begins a new line and the other two follow it, so a row with a title, a
            // message and a count reads as the three quoted texts in a line. A row without a count
            // ends after its message.
            if (name == "titleLabel" || name == "messageLabel" || name == "badgeLabel")
                shown += (name == "titleLabel" ? "\n" : " ") + text;
        }
        return shown;
    };
    std::string before;
    {
        auto r = start(false);
        std::string script = "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                             "tab 3\nwait 1\ntap 停止搜索\npeer 10000 invite 204812 2048\ntab 1\nwait 1\n"
                             "tap #InvitationNoticeView\ntap 同意入队\nwait 1\n";
        // Thirty messages are more than the twenty the chat opens with, so the restart has to
        // bring back the newest and not just the first stored.
        for (int i = 1; i <= 30; ++i)
            script += "peer 10000 say 204812 队伍消息" + std::to_string(i) + "\n";
        script += "tap 队伍聊天\nwait 1\ntype #inputTextField 我马上到\ntap #sendButton\nwait 1\nexpect 我马上到\nback\nwait 1\n";
        for (int i = 1; i <= 25; ++i)
            script += "peer 10002 say 私信" + std::to_string(i) + "\n";
        ASSERT_EQ(play(*r, script + openPrivateMessages), 0) << err.str() << out.str();
        before = rows(*r);
        // The chat with the latest message stands first, with all 25 unread. The team chat was
        // opened and answered, so it shows the reply and no count.
        EXPECT_EQ(before, "\n\"北国风光\" \"私信25\" \"25\"\n\"204812的队伍\" \"我马上到\"");
    }
    {
        auto r = start(false);
        ASSERT_EQ(play(*r, "wait 2\n" + openPrivateMessages), 0) << err.str() << out.str();
        EXPECT_EQ(rows(*r), before) << "我的私信 shows what it showed";
        ASSERT_EQ(play(*r, "tap 北国风光\nwait 1\nexpect 私信25\nback\nwait 1\nback\nwait 1\nback\nwait 1\n"
                           "tab 1\nwait 1\ntap 队伍聊天\nwait 1\nexpect 队伍消息30\nexpect 我马上到\n"),
            0)
            << err.str() << out.str();
        // The newest twenty, oldest first, the reply last.
        const std::string chat = r->driver().dump();
        // Both must be there, and the reply must come after the last team message, as it was
        // written after it.
        const size_t last = chat.find("\"队伍消息30\""), reply = chat.find("\"我马上到\"");
        EXPECT_TRUE(last != std::string::npos && reply != std::string::npos && last < reply) << chat;
        ASSERT_EQ(play(*r, "back\nwait 1\n" + openPrivateMessages), 0) << err.str() << out.str();
        // Opening the chat read its messages: the count is gone, while the order and the last
        // messages stay.
        EXPECT_EQ(rows(*r), "\n\"北国风光\" \"私信25\"\n\"204812的队伍\" \"我马上到\"") << "read, the badge goes";
    }
    {
        auto r = start(true);
        ASSERT_EQ(play(*r, "wait 2\n" + openPrivateMessages), 0)
            << err.str() << out.str();
        EXPECT_NE(r->driver().dump().find("暂无会话"), std::string::npos) << "--fresh-demo forgets the chats";
    }
}

TEST_F(RunnerTest, TheDemoRemembersInItsDataFolderUntilAFreshStart)
{
    const std::string folder = app.dataFolder() + "/kept";
    auto start = [&](bool fresh) { return startIn(folder, fresh); };
    // Asks the server itself and not the app, so it shows what the server remembers; "0" is no
    // team and "1" a joined one.
    auto teamStatus = [](runner::Runner& r) { return askDemo(r, "POST", "user/getUserTeam", nlohmann::json::object())["data"].value("status", ""); };
    {
        auto r = start(false);
        ASSERT_EQ(teamStatus(*r), "0");
        EXPECT_EQ(askDemo(*r, "POST", "helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } })["status"], 200);
        // The text contains something that looks like a path, to see that storing and loading a
        // comment does not change what was written.
        EXPECT_EQ(askDemo(*r, "POST", "circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "价格见demo-server-root:/x" } })["status"], 200);
    }
    // Looked for after the run has ended and before the next begins, so it is the file the first
    // run left.
    EXPECT_TRUE(std::filesystem::exists(folder + "/demo-server/state.json"));
    {
        auto r = start(false);
        EXPECT_EQ(teamStatus(*r), "1") << "the team of the last run";
        const auto comments = askDemo(*r, "GET", "circle/commentsFind?id=2024", nullptr)["data"];
        ASSERT_TRUE(comments.is_array() && !comments.empty());
        EXPECT_EQ(comments.back().value("content", ""), "价格见demo-server-root:/x") << "a comment comes back as it was written";
    }
    {
        auto r = start(true);
        EXPECT_EQ(teamStatus(*r), "0") << "--fresh-demo starts from the demo files";
    }
    // Without --data-dir the default data folder keeps the demo's state by the same rules.
    auto startDefault = [&](bool fresh) {
        // No dataDir is set here, so the run falls back to the harness's data folder, where the
        // first block's team is not known.
        auto r = std::make_unique<runner::Runner>(out, err);
        runner::Options options;
        options.freshDemo = fresh;
        EXPECT_TRUE(r->start(options)) << err.str();
        return r;
    };
    {
        auto r = startDefault(false);
        ASSERT_EQ(teamStatus(*r), "0") << "the default folder's state is its own";
        EXPECT_EQ(askDemo(*r, "POST", "helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } })["status"], 200);
    }
    EXPECT_TRUE(std::filesystem::exists(app.dataFolder() + "/demo-server/state.json"));
    // The runner is a temporary and lives to the end of this statement, so the folder is free
    // again when the next line starts another run on it.
    EXPECT_EQ(teamStatus(*startDefault(false)), "1") << "the default start keeps what it showed";
    EXPECT_EQ(teamStatus(*startDefault(true)), "0") << "--fresh-demo without --data-dir";

    std::string error;
    // The flag is accepted both with a folder named and without one.
    for (const auto& arguments : { std::vector<std::string> { "--data-dir", folder, "--fresh-demo" }, std::vector<std::string> { "--fresh-demo" } }) {
        auto options = runner::parseArguments(arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(options->freshDemo);
    }
}

}
