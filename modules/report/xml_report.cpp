// Building and saving the XML companion.
#include "xml_report.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "text/percent_coding.h"
#include "text/strings.h"
#include "xml_text.h"

namespace knr::report {

namespace {

// Size of the buffer CopyRecords moves the temporary file with, so the memory a Save needs stays
// the same however many records were written.
constexpr size_t kCopyBlock = 65536;

// pugixml output into a C file, remembering whether every write worked.
class FileWriter final : public pugi::xml_writer {
public:
    explicit FileWriter(std::FILE* file) : file_(file) {}
    // pugixml calls this many times for one print; a short fwrite sets ok_ to false for good, so
    // one failed piece anywhere in a record shows in ok() afterwards.
    void write(const void* data, size_t size) override {
        if (std::fwrite(data, 1, size, file_) != size) ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* file_;
    bool ok_ = true;
};

// The current time in UTC as "YYYY-MM-DDThh:mm:ssZ", 20 characters, which fit the 32-byte buffer
// with the terminating zero.
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Names of the fields: lower-case letters, digits and "_", starting with a letter.
bool IsXmlName(const std::string& name) {
    // An empty name or one starting with anything but a lower-case letter is refused: "a_9"
    // passes, "9a", "_a" and "A" do not.
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// The value goes through XmlText, so malformed UTF-8 and control characters become U+FFFD instead
// of making the saved document unreadable.
void SetText(pugi::xml_node node, std::string_view text) { node.text().set(XmlText(text).c_str()); }

// Appends every record written so far to out; false when the records cannot be read back
// whole (a companion without them would tell a wrong count).
bool CopyRecords(std::FILE* records, platform::FileReplacement& out) {
    // A write still held in the stream's buffer fails here, where the copy can refuse, and not
    // later unseen; rewind then starts the reading at the first record.
    if (std::fflush(records) != 0) return false;
    std::rewind(records);
    std::vector<char> block(kCopyBlock);
    // Stops at the end of the records, on a read error, or once the replacement file reports an
    // error.
    for (size_t n; out.Error() == 0 && (n = std::fread(block.data(), 1, block.size(), records)) > 0;) {
        out.Write(block.data(), n);
    }
    // fread answering 0 does not tell the end from a read error; only ferror does.
    const bool complete = std::ferror(records) == 0;
    // Back to the end so that later AddRecord calls append after the copied records and a later
    // Save copies them all again.
    std::fseek(records, 0, SEEK_END);
    return complete;
}

}  // namespace

XmlReport::XmlReport() {
    // The creation time is stamped when the object is built, not when it is saved.
    root_ = head_.append_child("report");
    root_.append_attribute("created").set_value(UtcNow().c_str());
}

void XmlReport::Begin(std::string_view productName, std::string_view programVersion) {
    // Removed first so that a second Begin replaces both attributes instead of adding duplicates.
    root_.remove_attribute("product");
    root_.remove_attribute("version");
    root_.append_attribute("product").set_value(XmlText(productName).c_str());
    root_.append_attribute("version").set_value(XmlText(programVersion).c_str());
}

bool XmlReport::AddRecord(const ReportRecord& r) {
    // The temporary file is made at the first record; a failure to make it is remembered, so no
    // later AddRecord retries and Save refuses.
    if (!records_ && !recordsFailed_) {
        records_.reset(std::tmpfile());
        recordsFailed_ = !records_;
    }
    if (recordsFailed_) return false;
    // Each record is built in a document of its own, printed and dropped, so memory holds one
    // record at a time.
    pugi::xml_document one;
    pugi::xml_node record = one.append_child("record");
    record.append_attribute("item_type").set_value(XmlText(r.itemType).c_str());
    record.append_attribute("operation").set_value(XmlText(r.operationName).c_str());
    if (!r.drive.empty()) record.append_attribute("drive").set_value(XmlText(r.drive).c_str());
    record.append_attribute("algorithm").set_value(r.shredAlgorithm);
    record.append_attribute("status").set_value(XmlText(ToLowerAscii(r.status)).c_str());
    record.append_attribute("counter_a").set_value(r.counterA);
    record.append_attribute("counter_b").set_value(r.counterB);
    record.append_attribute("counter_c").set_value(r.counterC);
    for (int i = 0; i < 3; ++i) {
        if (!r.extra[i].empty()) {
            record.append_attribute(("extra" + std::to_string(i + 1)).c_str()).set_value(XmlText(r.extra[i]).c_str());
        }
    }
    // The fields given by SetRecordFields apply to this record only: a name that is not an
    // XmlName, or that a fixed attribute already took (such as "status"), is skipped; then all are
    // cleared.
    for (const auto& [name, value] : fields_) {
        if (IsXmlName(name) && !record.attribute(name.c_str())) {
            record.append_attribute(name.c_str()).set_value(XmlText(value).c_str());
        }
    }
    fields_.clear();
    pugi::xml_node path = record.append_child("path");
    if (IsXmlText(r.path)) {
        path.text().set(r.path.c_str());
    } else {
        // Names that are not UTF-8 text are kept byte for byte.
        path.append_attribute("encoding").set_value("percent");
        path.text().set(PercentEncode(r.path, PercentPlain::PrintableAscii).c_str());
    }
    FileWriter writer(records_.get());
    // Depth 2 indents the record by two tabs, its place inside report and records in the saved
    // file.
    record.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, 2);
    // The failure sticks: the record is still counted, but Save refuses from now on.
    if (!writer.ok()) recordsFailed_ = true;
    ++recordCount_;
    return writer.ok();
}

std::string XmlReport::AddSection(std::string_view name) {
    pugi::xml_node section = root_.append_child("section");
    section.append_attribute("name").set_value(XmlText(name).c_str());
    // References are "section1", "section2", ... in order of creation, so two sections of the same
    // name stay apart.
    const std::string reference = "section" + std::to_string(++sectionCount_);
    section.append_attribute("id").set_value(reference.c_str());
    return reference;
}

bool XmlReport::AddValue(std::string_view sectionRef, std::string_view type, std::string_view name,
                         std::string_view value) {
    const std::string reference(sectionRef);
    // Looks only at direct children of the root; an unknown reference adds nothing and answers
    // false.
    pugi::xml_node section = root_.find_child_by_attribute("section", "id", reference.c_str());
    if (!section) return false;
    pugi::xml_node node = section.append_child("value");
    node.append_attribute("name").set_value(XmlText(name).c_str());
    node.append_attribute("type").set_value(XmlText(type).c_str());
    SetText(node, value);
    return true;
}

void XmlReport::SetValue(std::string_view groupName, std::string_view name, std::string_view value) {
    // The names are converted before the lookups, so they compare the text that was stored: a name
    // with a malformed byte finds its earlier entry, which holds U+FFFD.
    const std::string group = XmlText(groupName);
    const std::string valueName = XmlText(name);
    pugi::xml_node node = root_.find_child_by_attribute("group", "name", group.c_str());
    if (!node) {
        node = root_.append_child("group");
        node.append_attribute("name").set_value(group.c_str());
    }
    pugi::xml_node entry = node.find_child_by_attribute("value", "name", valueName.c_str());
    if (!entry) {
        entry = node.append_child("value");
        entry.append_attribute("name").set_value(valueName.c_str());
    }
    SetText(entry, value);
}

bool XmlReport::Save(const std::string& fileName) {
    // No file is written for an empty name or after any record failed to reach the temporary file.
    if (fileName.empty() || recordsFailed_) return false;
    // The head is printed with an empty records element that marks where the records go.
    pugi::xml_node marker = root_.append_child("records");
    marker.append_attribute("count").set_value(static_cast<long long>(recordCount_));
    struct StringWriter final : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } head;
    // format_default writes the declaration and indents with tabs, which puts the marker on a line
    // of its own.
    head_.save(head, "\t", pugi::format_default, pugi::encoding_utf8);
    // The marker is taken out right away, so head_ is unchanged and Save can run again, with more
    // records added in between.
    root_.remove_child(marker);
    // The text pugixml prints for the empty marker. Element text and attribute values escape "<",
    // so only the marker can match; if it is not found, Save answers false without writing
    // anything.
    const std::string empty = "<records count=\"" + std::to_string(recordCount_) + "\" />";
    const size_t at = head.text.rfind(empty);
    if (at == std::string::npos) return false;

    // Written beside the companion under a name of its own, synced and renamed into place:
    // the companion is never seen truncated, and two logs saving it at once do not collide.
    platform::FileReplacement out(fileName);
    // The head up to the marker, then an open records element with the same count, the records,
    // and a closing tag indented like the marker, followed by the rest of the head.
    out.Write(std::string_view(head.text).substr(0, at));
    out.Write("<records count=\"" + std::to_string(recordCount_) + "\">\n");
    // Without any AddRecord there is no temporary file, and the records element stays empty.
    if (records_ && !CopyRecords(records_.get(), out)) return false;
    out.Write("\t</records>" + head.text.substr(at + empty.size()));
    // The companion counts as saved only when Commit answers 0.
    return out.Commit() == 0;
}

}  // namespace knr::report
