/*
 * Turns the words of the command line into an Arguments value. ParseArguments answers requests for
 * help and for the version first, then walks the words once and looks options up in the table
 * behind Options(), whose callbacks convert the text, check its range and store it.
 * CheckCombination runs last, for rules that need several options at once, such as an output name
 * for many frames. Mistakes found on the way are thrown as UsageError with the option or command
 * in the message. The two small functions at the end pass the parsed values on to the parameter
 * plan and the host.
 */
#include "arguments.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "point_composition.h"
#include "point_directions.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// Reads a finite double, independent of the locale. The whole text has to be consumed: "1.5x"
// stops at the x and is refused, as are a leading space or plus sign. from_chars accepts "inf" and
// "nan", which is why isfinite is asked as well; "1e999" already fails as out of range.
double Number(const std::string& option, const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw UsageError(option + ": '" + text + "' is not a number");
    return value;
}

// Reads a whole number with nothing after it, so "12.0" is refused at the point. A number beyond
// long long comes back as an error from from_chars instead of wrapping, and callers can compare
// the result with their own limits before narrowing it to int.
long long Integer(const std::string& option, const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        throw UsageError(option + ": '" + text + "' is not a whole number");
    return value;
}

// Cuts at the first separator only, so "A=b=c" gives "A" and "b=c" and a value may contain the
// separator itself. The part before it must not be empty; the part after it may be, so "A=" gives
// "A" and an empty value. The form appears only in the message.
std::pair<std::string, std::string> SplitAt(const std::string& option, const std::string& text, char separator,
                                            const char* form) {
    const std::size_t at = text.find(separator);
    if (at == std::string::npos || at == 0) throw UsageError(option + ": expected " + form + ", got '" + text + "'");
    return {text.substr(0, at), text.substr(at + 1)};
}

// The frame-set and shard parsers' complaints, as usage errors of the option.
template <typename Parse>
auto Checked(const std::string& option, const std::string& text, Parse parse) {
    // Hands back whatever the parser returns. Only std::invalid_argument is reworded; an exception
    // of another type passes through unchanged.
    try {
        return parse(text);
    } catch (const std::invalid_argument& e) {
        throw UsageError(option + ": " + e.what());
    }
}

// Text the driver reads when the run starts, read now as well, so that a mistake is a
// usage error before any work: the driver's words after the option and its text.
template <class Parse>
std::string CheckedText(const std::string& option, const std::string& text, Parse parse) {
    // The parsed result is dropped on purpose: Arguments keeps the text, and the parser runs here
    // only for the exception it may throw.
    try {
        parse(text);
    } catch (const ToolError& e) {
        throw UsageError(option + " " + text + ": " + e.what());
    }
    return text;
}

// Reads two sides joined by an x or a multiplication sign: "640x480" is cut at position 3 into
// "640" and "480". A second x does not get through, because "1x2x3" leaves "2x3" for Integer,
// which refuses it.
ImageSize Size(const std::string& option, const std::string& text) {
    std::size_t at = text.find('x');
    std::size_t skip = 1;
    if (at == std::string::npos) {
        at = text.find("\xC3\x97");  // the multiplication sign, as in "256×256"
        // The sign takes two bytes in UTF-8, where the letter x takes one; skipping one would
        // leave half a character in front of the height.
        skip = 2;
    }
    if (at == std::string::npos) throw UsageError(option + ": expected WIDTHxHEIGHT, got '" + text + "'");
    const long long w = Integer(option, text.substr(0, at)), h = Integer(option, text.substr(at + skip));
    // The limits are checked while the sides are still long long, so the casts to int below cannot
    // lose anything.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) throw UsageError(option + ": each side must be 1..16384 pixels");
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// Reads exactly four comma-separated numbers as two opposite corners. The corners may come in
// either order: "1,1,0,0" is accepted, as only equal coordinates are refused.
Extent Rectangle(const std::string& option, const std::string& text) {
    double v[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not. "0,0,1"
        // fails at i = 2, where no comma is found, and "0,0,1,1,2" fails at i = 3, where one is.
        if ((i < 3) != (comma != std::string::npos))
            throw UsageError(option + ": expected X0,Y0,X1,Y1, got '" + text + "'");
        v[i] = Number(option, text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // After the fourth number comma is npos and the sum wraps to 0, which is harmless because
        // the loop ends before start is read again.
        start = comma + 1;
    }
    if (v[0] == v[2] || v[1] == v[3]) throw UsageError(option + ": the rectangle has no area");
    // Every pixel's point is a corner plus a part of the width: a width beyond a double's
    // range would put them all at infinity.
    if (!std::isfinite(v[2] - v[0]) || !std::isfinite(v[3] - v[1]))
        throw UsageError(option + ": the rectangle is wider than a double can span, got '" + text + "'");
    return Extent{v[0], v[1], v[2], v[3]};
}

// One row of the option table. A row sets either take or flag and leaves the other null;
// ParseArguments tests flag first and calls take otherwise, so a row with neither would throw when
// its option is used.
struct OptionDesc {
    // Compared with the typed name as a whole, so a shortened long option is unknown unless it is
    // listed here.
    std::vector<std::string> spellings;
    // The subcommands that accept the option; with another one ParseArguments reports that it does
    // not apply.
    std::set<Command> commands;
    std::function<void(Arguments&, const std::string& option, const std::string& value)> take;  // null: a flag
    std::function<void(Arguments&)> flag;
};

// Returns the same table at each call. Its rows are built once and never move, which lets
// ParseArguments keep pointers to them. The callbacks capture nothing and receive the option as it
// was typed, so a message about "-j" says -j and not --jobs. A repeated option runs its callback
// again: single values are overwritten by the last, lists such as settings, keys and presets grow.
const std::vector<OptionDesc>& Options() {
    using C = Command;
    // The commands that take parameter settings, keys, presets and a frame rate. This set and the
    // next are read only while the static table is being built, on the first call.
    const std::set<C> parameters{C::Deform, C::Page, C::Noise, C::View};
    const std::set<C> all{C::Deform, C::Demo, C::Page, C::Noise, C::Params, C::View, C::Verify};
    static const std::vector<OptionDesc> options = {
        {{"--plugin"}, all, [](Arguments& a, const std::string&, const std::string& v) { a.plugin = v; }, nullptr},
        {{"-o", "--output"}, {C::Deform}, [](Arguments& a, const std::string&, const std::string& v) { a.output = v; }, nullptr},
        {{"--set"}, parameters,
         [](Arguments& a, const std::string& o, const std::string& v) {
             const auto [name, value] = SplitAt(o, v, '=', "NAME=VALUE");
             // Settings are kept as text in the order given, duplicates included; no name is
             // looked up in the plug-in here.
             a.settings.push_back(ParameterSetting{name, value});
         },
         nullptr},
        {{"--key"}, parameters,
         [](Arguments& a, const std::string& o, const std::string& v) {
             // Cut twice: "Perlin_time=48:4" first gives "Perlin_time" and "48:4", then "48" and
             // "4". The frame is converted at once and may be fractional, while the value stays
             // text, further colons included.
             const auto [name, rest] = SplitAt(o, v, '=', "NAME=FRAME:VALUE");
             const auto [frame, value] = SplitAt(o, rest, ':', "NAME=FRAME:VALUE");
             a.keys.push_back(ParameterKey{name, Number(o, frame), value});
         },
         nullptr},
        {{"--preset"}, parameters, [](Arguments& a, const std::string&, const std::string& v) { a.presets.push_back(v); }, nullptr},
        {{"--frames"}, {C::Deform, C::View}, [](Arguments& a, const std::string& o, const std::string& v) { a.frames = Checked(o, v, ParseFrameSet); }, nullptr},
        {{"--shard"}, {C::Deform}, [](Arguments& a, const std::string& o, const std::string& v) { a.shard = Checked(o, v, ParseShard); }, nullptr},
        {{"--skip-existing"}, {C::Deform}, nullptr, [](Arguments& a) { a.skip_existing = true; }},
        {{"--cache"}, {C::Deform}, [](Arguments& a, const std::string&, const std::string& v) { a.cache = v; }, nullptr},
        {{"--velocities"}, {C::Deform}, nullptr, [](Arguments& a) { a.velocities = true; }},
        {{"--weights"}, {C::Deform, C::View},
         [](Arguments& a, const std::string& o, const std::string& v) {
             // An empty name can arrive as "--weights=" or as an empty quoted word.
             if (v.empty()) throw UsageError(o + ": expected the name of a vertex property or attribute");
             a.weights = v;
         },
         nullptr},
        {{"--invert-weights"}, {C::Deform, C::View}, nullptr, [](Arguments& a) { a.invert_weights = true; }},
        {{"--direction"}, {C::Deform, C::View},
         [](Arguments& a, const std::string& o, const std::string& v) { a.direction = CheckedText(o, v, ParseDirection); }, nullptr},
        {{"--axis-scale"}, {C::Deform, C::View},
         [](Arguments& a, const std::string& o, const std::string& v) { a.axis_scale = CheckedText(o, v, ParseAxisScale); }, nullptr},
        {{"--falloff"}, {C::Deform, C::View},
         [](Arguments& a, const std::string& o, const std::string& v) { a.falloff = CheckedText(o, v, ParseFalloff); }, nullptr},
        {{"--frame"}, {C::Page, C::Noise}, [](Arguments& a, const std::string& o, const std::string& v) { a.frame = Number(o, v); }, nullptr},
        {{"--fps"}, parameters,
         [](Arguments& a, const std::string& o, const std::string& v) {
             a.fps = Number(o, v);
             // Number has already refused infinities and NaN, so this is left to catch zero and
             // negative rates.
             if (!(*a.fps > 0)) throw UsageError(o + ": the frame rate must be above 0");
         },
         nullptr},
        {{"-j", "--jobs"}, {C::Deform, C::Demo, C::View, C::Verify},
         [](Arguments& a, const std::string& o, const std::string& v) {
             const long long n = Integer(o, v);
             // Checked as long long before the cast, so a huge number is refused rather than cut
             // down to a small count.
             if (n < 1 || n > 1024) throw UsageError(o + ": the number of jobs must be 1..1024");
             a.jobs = static_cast<int>(n);
             // Tells "-j 1" apart from no option at all, which the number alone could not do where
             // the default is 1 too.
             a.jobs_given = true;
         },
         nullptr},
        {{"--normals"}, {C::Deform},
         [](Arguments& a, const std::string& o, const std::string& v) {
             if (v != "keep" && v != "surface") throw UsageError(o + ": expected keep or surface, got '" + v + "'");
             // Both words are stored as one bool: keep gives true, surface gives false, and any
             // other word has been refused above.
             a.keep_normals = v == "keep";
         },
         nullptr},
        {{"--preview"}, {C::Deform, C::Demo}, [](Arguments& a, const std::string&, const std::string& v) { a.preview = v; }, nullptr},
        {{"--out"}, {C::Demo}, [](Arguments& a, const std::string&, const std::string& v) { a.out_folder = v; }, nullptr},
        {{"--image"}, {C::Noise}, [](Arguments& a, const std::string&, const std::string& v) { a.image = v; }, nullptr},
        {{"--size"}, {C::Noise}, [](Arguments& a, const std::string& o, const std::string& v) { a.size = Size(o, v); }, nullptr},
        {{"--extent"}, {C::Noise}, [](Arguments& a, const std::string& o, const std::string& v) { a.extent = Rectangle(o, v); }, nullptr},
        {{"--z"}, {C::Noise}, [](Arguments& a, const std::string& o, const std::string& v) { a.z = Number(o, v); }, nullptr},
        {{"--json"}, {C::Params}, nullptr, [](Arguments& a) { a.json = true; }},
        {{"--port"}, {C::View},
         [](Arguments& a, const std::string& o, const std::string& v) {
             const long long n = Integer(o, v);
             // Port 0 is let through because it asks the system to choose a free port; 65535 is
             // the largest a 16-bit port number can hold.
             if (n < 0 || n > 65535) throw UsageError(o + ": the port must be 0..65535 (0: any free one)");
             a.port = static_cast<int>(n);
         },
         nullptr},
        {{"--host"}, {C::View},
         [](Arguments& a, const std::string& o, const std::string& v) {
             // An address or a host name: anything else would bind where nobody asked.
             if (v.empty()) throw UsageError(o + ": give an address to listen on (127.0.0.1, ::1, localhost, 0.0.0.0)");
             // Checks characters only, not whether the address exists. Colon and percent sign are
             // there for IPv6, as in "fe80::1%eth0"; brackets, slashes and spaces are not, so a
             // pasted URL is refused.
             if (v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-:%_") != std::string::npos)
                 throw UsageError(o + ": '" + v + "' is not an address or a host name");
             a.address = v;
         },
         nullptr},
        {{"--no-open"}, {C::View}, nullptr, [](Arguments& a) { a.no_open = true; }},
        {{"-q", "--quiet"}, all, nullptr, [](Arguments& a) { a.quiet = true; }},
        {{"-v", "--verbose"}, all, nullptr, [](Arguments& a) { a.verbose = true; }},
        {{"--allow-outside-paths"}, {C::Deform}, nullptr, [](Arguments& a) { a.allow_outside_paths = true; }},
        {{"--manifest"}, {C::Deform}, [](Arguments& a, const std::string&, const std::string& v) { a.manifest = v; }, nullptr},
        {{"--files-only"}, {C::Verify}, nullptr, [](Arguments& a) { a.files_only = true; }},
    };
    return options;
}

// Gives the word for a command as messages show it; the words have to agree with the map in
// ParseArguments. The switch has no default, so a compiler can warn when a new Command is not
// handled, and the return after it serves only values outside the enumeration.
const char* CommandName(Command c) {
    switch (c) {
        case Command::Deform: return "deform";
        case Command::Demo: return "demo";
        case Command::Page: return "page";
        case Command::Noise: return "noise";
        case Command::Params: return "params";
        case Command::View: return "view";
        case Command::Verify: return "verify";
        case Command::Help: return "help";
        case Command::Version: return "version";
    }
    return "";
}

// Holds the rules that span several options. It runs after the last word has been read, so the
// order of options on the line makes no difference, and it stops at the first rule broken.
void CheckCombination(const Arguments& a) {
    if (a.command == Command::Deform) {
        if (a.input.empty()) throw UsageError("deform: no input file");
        // Either target is enough: a run with --cache alone writes no frame files, and a run may
        // name both.
        if (a.output.empty() && a.cache.empty()) throw UsageError("deform: no output file (-o OUTPUT) or cache (--cache FILE)");
        // A set of one frame counts as a single run and needs no '#'. "--frames 1-48 -o f_##.obj"
        // passes and "--frames 1-48 -o out.obj" does not. Only the file name is searched, so a '#'
        // in a folder's name does not help.
        const bool several = a.frames && a.frames->size() > 1;
        if (several && !a.output.empty() && a.output.filename().string().find('#') == std::string::npos)
            throw UsageError("deform: with more than one frame, the output name needs a run of '#' for the frame number");
        // A shard is a part of a set, so without --frames there would be nothing to divide.
        if (a.shard && !a.frames) throw UsageError("deform: --shard shares out a --frames set; none given");
        // One cache holds the whole set, written by one run: a shard or a run that skips
        // frames would leave holes in it.
        if (!a.cache.empty() && a.shard)
            throw UsageError("deform: --cache holds every frame of the set, which a --shard run does not make; "
                             "write the cache from one run over the whole set");
        if (!a.cache.empty() && a.skip_existing)
            throw UsageError("deform: --cache holds every frame of the set, which --skip-existing would leave out");
        // The extension is compared letter for letter, so ".PNG" is refused; the same holds for
        // the picture of --image and the .json of --manifest.
        if (!a.preview.empty() && a.preview.extension() != ".png") throw UsageError("--preview: the picture must be a .png file");
    }
    if (a.command == Command::View && a.input.empty()) throw UsageError("view: no input file");
    if (a.command == Command::Verify && a.manifests.empty()) throw UsageError("verify: no manifest file");
    if (a.command == Command::Deform && !a.manifest.empty() && a.manifest.extension() != ".json")
        throw UsageError("--manifest: the manifest must be a .json file");
    if (a.command == Command::Noise) {
        // The image decides for all three: with it, size and extent must both be there, and
        // without it neither may be. "--size 64x64" alone is therefore an error, not a setting
        // silently ignored.
        const bool picture = !a.image.empty();
        if (picture && a.image.extension() != ".png") throw UsageError("--image: the picture must be a .png file");
        if (picture != a.size.has_value() || picture != a.extent.has_value())
            throw UsageError("noise: --image, --size and --extent go together");
    }
}

}  // namespace

// Parses the words after the program's name, and throws UsageError for a line it cannot accept. A
// request for help returns Arguments untouched, so the command it is constructed with has to stand
// for help. Help and version are looked for among all the words, values included, before any
// option is checked; both return without reaching CheckCombination.
Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments a;
    // Asking for help anywhere shows it, whatever else is wrong with the line.
    for (const std::string& arg : args)
        if (arg == "-h" || arg == "--help") return a;
    // The version, of the plug-in named by --plugin if there is one, whatever else is on the line.
    for (const std::string& arg : args)
        if (arg == "--version") {
            a.command = Command::Version;
            // A small scan of its own, since the main loop would throw on the first mistake
            // elsewhere on the line. It knows both spellings, "--plugin PATH" and "--plugin=PATH",
            // where 9 is the length of "--plugin=". The last one given wins, and a --plugin with
            // nothing after it is passed over.
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (args[i] == "--plugin" && i + 1 < args.size()) a.plugin = args[i + 1];
                if (args[i].rfind("--plugin=", 0) == 0) a.plugin = args[i].substr(9);
            }
            return a;
        }
    bool have_command = false;
    // Options that precede the subcommand are taken for any subcommand and checked once it is known.
    std::vector<std::pair<const OptionDesc*, std::string>> early;
    // The index is also moved inside the loop, when an option takes the following word as its
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single "-" is too short to be an option and is treated like any other plain word, as
        // is an empty one.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string name = arg, value;
            const std::size_t equals = arg.find('=');
            // Only long options carry a value after '='. "--set=A=1" is cut at the first one, into
            // "--set" and "A=1", while "-o=x" is looked up whole and is unknown.
            const bool inline_value = arg.rfind("--", 0) == 0 && equals != std::string::npos;
            if (inline_value) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
            // Points into the static table, so it stays valid after the search and can be stored
            // in early.
            const OptionDesc* desc = nullptr;
            for (const OptionDesc& o : Options())
                for (const std::string& s : o.spellings)
                    if (s == name) desc = &o;
            if (!desc) throw UsageError("unknown option '" + name + "'");
            if (have_command && !desc->commands.count(a.command))
                throw UsageError(std::string(CommandName(a.command)) + ": the option " + name + " does not apply");
            if (desc->flag) {
                // "--quiet=1" is an error, so nobody takes "--quiet=0" for a way to switch the
                // flag off.
                if (inline_value) throw UsageError(name + " takes no value");
                desc->flag(a);
                continue;
            }
            if (!inline_value) {
                if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                // The next word is taken whatever it looks like. That is what makes "--z -1" work,
                // and it also means that "--output --quiet" names a file "--quiet".
                value = args[++i];
            }
            if (!have_command) early.emplace_back(desc, name);
            // Converting a value does not depend on the subcommand, so it is stored at once even
            // when the command is still to come.
            desc->take(a, name, value);
            continue;
        }
        // The first plain word names the command, and the plain words after it are that command's
        // own arguments.
        if (!have_command) {
            // There is no "version" here: it is reached through --version alone, and the bare word
            // is reported as unknown.
            static const std::map<std::string, Command> commands = {{"deform", Command::Deform}, {"demo", Command::Demo},
                                                                     {"page", Command::Page},     {"noise", Command::Noise},
                                                                     {"params", Command::Params}, {"view", Command::View},
                                                                     {"verify", Command::Verify}, {"help", Command::Help}};
            const auto found = commands.find(arg);
            if (found == commands.end())
                throw UsageError("unknown command '" + arg + "' (deform, demo, page, noise, params, view, verify, help)");
            a.command = found->second;
            have_command = true;
            for (const auto& [desc, name] : early)
                if (!desc->commands.count(a.command))
                    throw UsageError(std::string(CommandName(a.command)) + ": the option " + name + " does not apply");
            // Words after help are not read, so "vorrel help deform" shows the help rather than
            // complaining about an extra argument.
            if (a.command == Command::Help) return a;
            continue;
        }
        // One input only: the first plain word fills it, and a second one falls through to the
        // error below.
        if ((a.command == Command::Deform || a.command == Command::View) && a.input.empty()) {
            a.input = arg;
            continue;
        }
        // Verify takes any number of files and keeps them in the order given; CheckCombination
        // asks for at least one.
        if (a.command == Command::Verify) {
            a.manifests.push_back(arg);
            continue;
        }
        // Demo, page, noise and params take no plain words, so their first one ends here, as does
        // a second input of deform or view.
        throw UsageError(std::string(CommandName(a.command)) + ": unexpected argument '" + arg + "'");
    }
    // Reached by an empty line and by one with options alone, such as "vorrel -q".
    if (!have_command) throw UsageError("no command given (deform, demo, page, noise, params, view, verify, help)");
    CheckCombination(a);
    return a;
}

// The man page is made from this text at build time (cmake/man_page.py), so its layout is
// kept: a paragraph of description after the usage line; each command from a line
// "  vorrel COMMAND ...", its description and options indented by six; then sections, a
// heading at the margin ending in ':' over items "  TERM   TEXT".
std::string UsageText() {
    // The adjacent literals join into one string, so each line brings its own "\n". Nothing here
    // is generated from Options(): a new option, limit or default has to be written in both
    // places, and a new command also in CommandName, in the command map and in the two messages
    // that list the commands.
    return "usage: vorrel COMMAND [OPTIONS]\n"
           "\n"
           "Runs the Vorrel noise deformer plug-in without the host application: vorrel loads it\n"
           "through a stand-in for the host, applies it to the geometry of OBJ, PLY and glTF files\n"
           "and writes the deformed files, one per frame, changing nothing in them but the points\n"
           "and the normals. Any of the plug-in's parameters is set by its script name.\n"
           "\n"
           "  vorrel deform INPUT -o OUTPUT [--set NAME=VALUE]... [--key NAME=FRAME:VALUE]...\n"
           "                [--preset FILE.json] [--frames SET [--shard K/N]] [--skip-existing] [--fps N]\n"
           "                [--jobs N] [--preview FILE.png] [--normals surface|keep] [--allow-outside-paths]\n"
           "                [--cache FILE.pc2|.mdd|.gltf|.glb] [--velocities]\n"
           "                [--manifest FILE.json]\n"
           "                [--weights NAME [--invert-weights]] [--falloff sphere:...|box:...|plane:...]\n"
           "                [--direction normal|x|y|z|radial:CX,CY,CZ|attribute:NAME] [--axis-scale SX,SY,SZ]\n"
           "      deforms an .obj, .ply, .gltf or .glb file and writes it in the same format; with more\n"
           "      than one frame, a run of '#' in OUTPUT becomes the zero-padded frame number; the preview\n"
           "      shows the first frame, or every frame when its name has a run of '#' too\n"
           "      --cache FILE      also (or, without -o, only) one file of every frame of the set, for\n"
           "                        one object: a PC2 or MDD point cache, or glTF with a morph target\n"
           "                        per later frame and an animation that shows each in turn\n"
           "      --velocities      each point's velocity (scene units per second): vx vy vz in .ply\n"
           "                        frames, a _VELOCITY attribute in .gltf and .glb frames and caches\n"
           "      --weights NAME    how much of the deformation each point takes, from the input: a PLY\n"
           "                        vertex property, a glTF vertex attribute (_WEIGHT) or one channel of\n"
           "                        one (COLOR_0.r); clamped to 0..1; 0 keeps a point at rest, 1 gives\n"
           "                        it the plug-in's position\n"
           "      --invert-weights  each weight w taken as 1 - w\n"
           "      --falloff SHAPE   weights fading with the place of a point, in the object's own\n"
           "                        coordinates, easing between 1 and 0; times --weights:\n"
           "        sphere:CX,CY,CZ,INNER,OUTER   1 within INNER of the centre, 0 beyond OUTER\n"
           "        box:CX,CY,CZ,HX,HY,HZ,SOFT    half sizes HX, HY, HZ about the centre: 1 inside\n"
           "                                      the box shrunk by SOFT, 0 outside the box\n"
           "        plane:PX,PY,PZ,NX,NY,NZ,WIDTH through P facing N: 1 on N's side, 0 beyond\n"
           "                                      WIDTH behind the plane\n"
           "      --direction D     which way the plug-in moves each point, in the object's own\n"
           "                        coordinates: along its normal (the default), along x, y or z (the\n"
           "                        other coordinates keep their bits), radial:CX,CY,CZ, away from\n"
           "                        that centre, or attribute:NAME, along a vector a point read from\n"
           "                        the input (PLY properties NAME_x, NAME_y, NAME_z or NAMEx, NAMEy,\n"
           "                        NAMEz; a glTF VEC3 attribute), at unit length; a zero one stays\n"
           "                        put\n"
           "      --axis-scale SX,SY,SZ\n"
           "                        each axis's share of the displacement, times the weights\n"
           "      --frames SET      frames A-B, A-B:STEP, or a comma-separated list of both (1,4,10-20:2)\n"
           "      --shard K/N       only the K-th of N interleaved parts of the set: the frames at\n"
           "                        positions K, K+N, K+2N, ...; the N parts together make the whole set\n"
           "      --skip-existing   leaves every frame whose output file exists as it is\n"
           "      --normals keep    writes the file's normals back as they were read; by default they\n"
           "                        follow the deformed surface\n"
           "      --allow-outside-paths\n"
           "                        lets a glTF's buffers lie outside its own folder, the only one\n"
           "                        read otherwise\n"
           "      --manifest FILE.json\n"
           "                        records the run: versions, the input's and every written file's\n"
           "                        SHA-256, the settings, the frames, the noise path, each frame's points\n"
           "  vorrel verify FILE.json... [--files-only] [--jobs N]\n"
           "      evaluates every frame of the manifests again and compares the points and the files;\n"
           "      one line per difference, exit status 0 when all match, 1 otherwise; --files-only\n"
           "      compares the files' bytes without evaluating\n"
           "  vorrel demo [--out DIR] [--jobs N] [--preview FILE.png]\n"
           "      deforms the built-in demo scene and writes its frames and a preview into DIR\n"
           "  vorrel page [--set NAME=VALUE]... [--key NAME=FRAME:VALUE]... [--preset FILE.json] [--frame F]\n"
           "      prints the settings page of the deformer with its current values\n"
           "  vorrel noise [--set NAME=VALUE]... [--key NAME=FRAME:VALUE]... [--preset FILE.json] [--frame F]\n"
           "               [--image FILE.png --size WxH --extent X0,Y0,X1,Y1 [--z Z]]\n"
           "      prints the noise value for each \"x y z\" line of standard input, or draws it\n"
           "  vorrel params [--json]\n"
           "      lists the parameters: script name, label, type, default, soft and hard range, choices,\n"
           "      and the tab and group of the page they are on\n"
           "  vorrel --version\n"
           "      prints the version of vorrel and of the plug-in it loads\n"
           "  vorrel view INPUT [--set NAME=VALUE]... [--key NAME=FRAME:VALUE]... [--preset FILE.json]\n"
           "              [--frames A-B] [--fps N] [--jobs N] [--port N] [--host ADDR] [--no-open]\n"
           "              [--weights NAME [--invert-weights]] [--falloff sphere:...|box:...|plane:...]\n"
           "              [--direction normal|x|y|z|radial:CX,CY,CZ] [--axis-scale SX,SY,SZ]\n"
           "      serves the settings page and the deformed geometry to a browser and opens it; the\n"
           "      first line of output is the page's address (default: 127.0.0.1 on a free port);\n"
           "      --weights and the rest as deform takes them, which the page then changes\n"
           "\n"
           "options:\n"
           "  --plugin PATH     the plug-in to load, for every command (default: TQVORRELPlugin.so\n"
           "                    beside this program, or in ../lib/vorrel where it is installed)\n"
           "  --set NAME=VALUE  sets a parameter by its script name (vorrel params lists them), a\n"
           "                    choice by its label or its number\n"
           "  --key NAME=FRAME:VALUE\n"
           "                    keys a parameter at a frame; two keys or more animate it\n"
           "  --preset FILE.json\n"
           "                    settings and keys from a preset file, applied before the command\n"
           "                    line's: {\"set\": {NAME: VALUE}, \"keys\": {NAME: [[FRAME, VALUE]]}}\n"
           "  --preset NAME     a preset shipped with vorrel, by a name with no folder and no .json\n"
           "                    that is no file: centred (noise from -0.5 to 0.5, moving points\n"
           "                    both ways)\n"
           "  --fps N           frames per second, which the host's time runs at (default: 30)\n"
           "  --frame F         the frame that page and noise read the settings at (default: 1)\n"
           "  -j, --jobs N      frames, or parts of a frame, evaluated at once (default: 1; view: one\n"
           "                    per core)\n"
           "  -q, --quiet       nothing on standard error but the line of a failure\n"
           "  -v, --verbose     the host's INFO lines too\n"
           "  -h, --help        this text\n"
           "standard error:\n"
           "  a progress line on a terminal; otherwise one line per frame written; the host's\n"
           "  warnings and errors always\n"
           "exit status:\n"
           "  0                 done\n"
           "  1                 failed: bad input, an output that cannot be written, a plug-in that\n"
           "                    does not load; verify: a difference found\n"
           "  2                 wrong command line\n"
           "  129, 130, 143     stopped by SIGHUP, SIGINT or SIGTERM; the frames written before stay\n"
           "                    whole, no temporary file is left\n"
           "files:\n"
           "  TQVORRELPlugin.so\n"
           "                    the plug-in, beside vorrel or in ../lib/vorrel\n"
           "  ../share/vorrel/presets/NAME.json\n"
           "                    the shipped presets, beside vorrel's folder\n"
           "  libsicppsdk.so, libsicoresdk.so\n"
           "                    the stand-in host's libraries, found through vorrel's RUNPATH\n"
           "  .NAME.tmpNNNN     an output while it is written, beside it; renamed into place whole\n"
           "environment:\n"
           "  PATH              where vorrel view looks for xdg-open, which opens the browser\n"
           "  XDG_RUNTIME_DIR   the folder of the page that vorrel view opens (TMPDIR without it)\n"
           "  MALLOC_CONF       jemalloc's settings, over the ones vorrel starts with\n"
           "  VORREL_NOISE_PATH reference, scalar, sse2, avx2 or avx512: the noise path the plug-in\n"
           "                    runs (default: the fastest this processor has)\n"
           "examples:\n"
           "  vorrel deform in.obj -o out.obj --set Displacement=0.8 --set Perlin_rot_order=ZYX\n"
           "                    deforms one file, with a choice set by its label\n"
           "  vorrel deform in.obj -o f_##.obj --frames 1-48 --key Perlin_time=1:0 --key Perlin_time=48:4\n"
           "                    animates the noise over 48 frames, f_01.obj to f_48.obj\n"
           "  echo \"0.5 0.25 1\" | vorrel noise --set Perlin_complexity=5\n"
           "                    prints the noise at one point\n"
           "  vorrel params\n"
           "                    lists every parameter with its range and choices\n";
}

// Calls the overload with three parameters, not itself. Presets, settings and keys are passed
// apart, so that it can still tell what came from a preset and what from the line.
ParameterPlan MakeParameterPlan(const Arguments& arguments) {
    return MakeParameterPlan(arguments.presets, arguments.settings, arguments.keys);
}

// The braces fill the members by position, so plugin and fps must stay in the order HostOptions
// expects. The frame rate is passed on as parsed, including the case where --fps was not given.
HostOptions HostOptionsOf(const Arguments& arguments) { return HostOptions{arguments.plugin, arguments.fps}; }

}  // namespace vorrel
