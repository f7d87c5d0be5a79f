#include "text/text_look.h"

#include <utf8proc.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "text/unicode.h"

namespace {

constexpr char32_t zero_width_joiner = 0x200D;
constexpr char32_t emoji_presentation = 0xFE0F;

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

utf8proc_propval_t bound_class(char32_t c) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass;
}

// Columns of one code point: utf8proc's, but a character it does not know
// (unassigned, or newer than its tables) takes one column, as terminals
// draw a box for it.
int code_point_columns(char32_t c) {
    const auto cp = static_cast<utf8proc_int32_t>(c);
    if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CN) return 1;
    return utf8proc_charwidth(cp);
}

// What a terminal would obey rather than draw: control characters (but tab
// and line break, which the views and prompts write themselves), the
// separators terminals show as nothing, and what reorders the text around
// it. Each is a cluster of its own.
bool obeyed(char32_t c) {
    if (c < 0x80) return (c < 0x20 && c != U'\t' && c != U'\n') || c == 0x7F;
    return c <= 0x9F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool is_vowel_or_final_jamo(char32_t c) {
    const auto b = bound_class(c);
    return b == UTF8PROC_BOUNDCLASS_V || b == UTF8PROC_BOUNDCLASS_T;
}

// The columns of a cluster drawn as it is, given a code point at a time:
// terminals give each code point its own columns, and what joins the one
// before it none (utf8proc gives vowel and final jamo a column, which
// terminals do not): 한 as three jamo is two columns, ᄒ하 four.
class drawn_columns {
public:
    void add(char32_t c) {
        if (!started_) first_ = c;
        started_ = true;
        if (c == zero_width_joiner) joined_ = true;
        if (!continues_cluster(c)) columns_ += code_point_columns(c);
    }
    int total() const {
        // A ZWJ sequence is drawn as its first emoji (as tmux does), a flag
        // in two columns; terminals differ on both.
        int columns = columns_;
        if (joined_) columns = code_point_columns(first_);
        if (is_regional_indicator(first_)) columns = 2;
        return std::max(columns, 1);
    }

private:
    char32_t first_ = 0;
    bool started_ = false;
    bool joined_ = false;  // an emoji ZWJ sequence
    int columns_ = 0;
};

cluster_look drawn_look(std::u32string_view cluster) {
    cluster_look look;
    drawn_columns drawn;
    for (const char32_t c : cluster) {
        if (c == zero_width_joiner || c == emoji_presentation || is_regional_indicator(c) ||
            bound_class(c) == UTF8PROC_BOUNDCLASS_SPACINGMARK)
            look.certain = false;
        drawn.add(c);
    }
    look.columns = drawn.total();
    return look;
}

// The columns of one cluster where it is shown, given a code point at a
// time, so that a cluster of millions of marks is measured without a copy.
class cluster_measure {
public:
    explicit cluster_measure(look_target where) : where_(where) {}

    void add(char32_t c) {
        if (!started_) first_ = c;
        started_ = true;
        drawn_.add(c);
        if (where_ == look_target::terminal) {
            const bool form = stream_.shows_form(c);
            formed_ = formed_ || form;
            shown_columns_ += form ? visible_form_columns(c) : code_point_columns(c);
        } else if (!is_vowel_or_final_jamo(c) && !obeyed(c)) {
            shown_columns_ += code_point_columns(c);
        }
    }

    int columns() const {
        if (where_ == look_target::terminal) {
            if (formed_) return shown_columns_;
        } else if (continues_cluster(first_) || obeyed(first_)) {
            // Written as it is onto whatever stands before it, or obeyed:
            // only a spacing mark takes columns of its own.
            return shown_columns_;
        }
        return drawn_.total();
    }

private:
    look_target where_;
    char32_t first_ = 0;
    bool started_ = false;
    drawn_columns drawn_;
    terminal_look stream_;
    bool formed_ = false;  // at a terminal: some code point in its visible form
    int shown_columns_ = 0;
};

// The code points of a wide string, pairs joined.
template <class Each>
void for_each_code_point(std::wstring_view text, Each&& each) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wide_length_at(text, i);
        each(length == 2 ? join_surrogates(unit_value(text[i]), unit_value(text[i + 1]))
                         : unit_value(text[i]));
        i += length;
    }
}

}  // namespace

bool terminal_look::shows_form(char32_t c) {
    const bool starts = !started_ || walk_.breaks(previous_, c);
    started_ = true;
    previous_ = c;
    if (starts) {
        kind_ = continues_cluster(c) ? cluster_kind::baseless
                : c == U' '          ? cluster_kind::on_blank
                                     : cluster_kind::plain;
        return kind_ == cluster_kind::baseless || obeyed(c);
    }
    // Marks on a blank are marks on nothing: the blank is shown as it is,
    // what joins it by code point.
    if (kind_ == cluster_kind::on_blank) kind_ = cluster_kind::baseless;
    return kind_ == cluster_kind::baseless || obeyed(c);
}

int visible_form_columns(char32_t c) {
    if (c < 0x20 || c == 0x7F) return 2;
    return c > 0xFFFFF ? 10 : c > 0xFFFF ? 9 : 8;
}

cluster_look look_of(std::u32string_view cluster) {
    terminal_look stream;
    std::u32string shown;
    int columns = 0;
    bool formed = false;
    for (const char32_t c : cluster) {
        if (stream.shows_form(c)) {
            formed = true;
            append_visible_form(shown, c);
            columns += visible_form_columns(c);
        } else {
            shown += c;
            columns += code_point_columns(c);
        }
    }
    if (!formed) {
        cluster_look look = drawn_look(cluster);
        look.shown = std::move(shown);
        return look;
    }
    return {std::move(shown), columns, true};
}

std::vector<cluster_look> cells_of(std::u32string_view cluster) {
    const cluster_look whole = look_of(cluster);
    std::vector<cluster_look> cells;
    const bool visible_form = whole.shown != cluster;
    const bool one_cell =
        !visible_form &&
        (!whole.certain && (cluster.find(zero_width_joiner) != std::u32string_view::npos ||
                            is_regional_indicator(cluster[0])));
    if (one_cell) return {whole};
    if (visible_form) {
        // Only ASCII is shown as it is beside a visible form.
        for (const char32_t c : whole.shown) cells.push_back({std::u32string(1, c), 1, true});
        return cells;
    }
    for (const char32_t c : cluster) {
        if (cells.empty() || !continues_cluster(c)) {
            cells.push_back({std::u32string(1, c), code_point_columns(c), whole.certain});
        } else {
            cells.back().shown += c;
        }
    }
    return cells;
}

int cluster_columns(std::u32string_view cluster, look_target where) {
    cluster_measure measure(where);
    for (const char32_t c : cluster) measure.add(c);
    return measure.columns();
}

namespace {

struct measured_cluster {
    int columns = 0;
    std::size_t length = 0;  // in wide units
};

// Finds clusters in code points given one at a time, as cluster_end does
// (each cluster's rules start anew), with each one's columns where it is
// shown. It copies nothing, so a long name costs no memory, and a cluster
// of millions of marks linear time.
class cluster_stream {
public:
    explicit cluster_stream(look_target where) : where_(where), measure_(where) {}

    // Takes the next code point, `units` wide units long: the cluster it
    // ends by starting the next, if it does.
    std::optional<measured_cluster> add(char32_t c, std::size_t units) {
        std::optional<measured_cluster> ended;
        if (length_ > 0 && walk_.breaks(before_, c)) {
            ended = measured_cluster{measure_.columns(), length_};
            walk_ = cluster_walk();
            measure_ = cluster_measure(where_);
            length_ = 0;
        }
        measure_.add(c);
        before_ = c;
        length_ += units;
        return ended;
    }

    // The cluster the code points given so far end in, if any.
    std::optional<measured_cluster> end() const {
        if (length_ == 0) return std::nullopt;
        return measured_cluster{measure_.columns(), length_};
    }

private:
    look_target where_;
    cluster_walk walk_;
    cluster_measure measure_;
    char32_t before_ = 0;
    std::size_t length_ = 0;
};

// Gives `stream` the code points of `text`, calling each(cluster) for every
// cluster that ends, until each returns false; whether none did.
template <class Each>
bool stream_clusters(cluster_stream& stream, std::wstring_view text, Each&& each) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wide_length_at(text, i);
        const char32_t c = length == 2
                               ? join_surrogates(unit_value(text[i]), unit_value(text[i + 1]))
                               : unit_value(text[i]);
        if (const std::optional<measured_cluster> ended = stream.add(c, length))
            if (!each(*ended)) return false;
        i += length;
    }
    return true;
}

// The columns of `parts` written one after the other: a cluster may span
// two (a prepended mark before an ellipsis joins it).
int columns_written(std::initializer_list<std::wstring_view> parts, look_target where) {
    cluster_stream stream(where);
    int columns = 0;
    const auto add = [&](const measured_cluster& cluster) {
        columns += cluster.columns;
        return true;
    };
    for (const std::wstring_view part : parts) stream_clusters(stream, part, add);
    if (const std::optional<measured_cluster> last = stream.end()) columns += last->columns;
    return columns;
}

}  // namespace

int display_width(std::u32string_view text, look_target where) {
    int columns = 0;
    for_each_cluster(
        text, [&](std::u32string_view cluster) { columns += cluster_columns(cluster, where); });
    return columns;
}

int display_width(std::wstring_view text, look_target where) {
    return columns_written({text}, where);
}

std::wstring shown_at_terminal(std::wstring_view text) {
    std::wstring shown;
    shown.reserve(text.size());
    terminal_look stream;
    for_each_code_point(text, [&](char32_t c) {
        if (stream.shows_form(c)) {
            append_visible_form(shown, c);
        } else if (wide_is_utf16 && needs_pair(c)) {
            shown += static_cast<wchar_t>(high_surrogate_of(c));
            shown += static_cast<wchar_t>(low_surrogate_of(c));
        } else {
            shown += static_cast<wchar_t>(c);
        }
    });
    return shown;
}

std::wstring padded(std::wstring_view text, int columns, int width) {
    std::wstring result(text);
    if (columns < width) result.append(static_cast<std::size_t>(width - columns), L' ');
    return result;
}

std::wstring padded(std::wstring_view text, int width, look_target where) {
    return padded(text, display_width(text, where), width);
}

kept_prefix shortened_prefix(std::wstring_view text, int width, look_target where) {
    const int room = width - display_width(ellipsis, where);
    kept_prefix kept;
    int used = 0;
    cluster_stream stream(where);
    const auto keep = [&](const measured_cluster& cluster) {
        if (used + cluster.columns > room) return false;
        used += cluster.columns;
        kept.length += cluster.length;
        return true;
    };
    // The last cluster ends with the text: it is kept too if it fits.
    if (stream_clusters(stream, text, keep))
        if (const std::optional<measured_cluster> last = stream.end()) keep(*last);
    // As written: the ellipsis may join what is before it.
    kept.columns = columns_written({text.substr(0, kept.length), ellipsis}, where);
    return kept;
}

std::wstring shortened(std::wstring_view text, int columns, int width, look_target where) {
    if (columns <= width) return std::wstring(text);
    return std::wstring(text.substr(0, shortened_prefix(text, width, where).length)) +
           std::wstring(ellipsis);
}

std::wstring shortened(std::wstring_view text, int width, look_target where) {
    return shortened(text, display_width(text, where), width, where);
}
