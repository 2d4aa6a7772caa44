/*
 * Builds a small but complete skin set in memory, as archive entry names mapped to their bytes,
 * and writes such a map to a real zip file. Small helpers put together the XML of single objects,
 * Dashboard wraps them into a full document, and SkinSetEntries pairs those documents with ini
 * texts. Nothing is shared between calls, so a test can take the map, edit it and write it out.
 * The parts are tied together by plain text: file names in the ini have to match the map's keys,
 * and object ids have to match those in the dashboards.
 */
#include "skinsetfixture.h"

#include <memory>

#include "base/archive/parchivezip.h"
#include "base/text/pstringconv.h"

namespace skinfixture {

namespace {

// Turns "r,g,b" into a colour element. Parts that can't be read keep their start value of 255, so
// an empty string gives white.
std::string Rgb(const std::string &color)
{
    int r = 255, g = 255, b = 255;
    std::sscanf(color.c_str(), "%d,%d,%d", &r, &g, &b);
    return "<color><red>" + std::to_string(r) + "</red><green>" + std::to_string(g) + "</green><blue>" +
           std::to_string(b) + "</blue><alpha>255</alpha></color>";
}

// %g leaves out trailing zeros, so 50 becomes "50" and not "50.000000". It keeps six significant
// digits, which fits the buffer with room to spare.
std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// The shared builder behind Text and BoundText. Strings go into the XML as they are, so an id or
// text with "<" or "&" would break the document. An empty binding switches the live value off;
// otherwise the binding has to be a complete element, placed right after the switch. One size
// serves as both font height and font width.
std::string TextObject(const std::string &id, double x, double y, const std::string &text, double size,
                       const std::string &color, const std::string &binding)
{
    return "<quent_object><quent_object_type>302</quent_object_type><quent_object_properties>"
           "<visible>yes</visible><object_id>" + id + "</object_id>"
           "<text_position><x>" + Number(x) + "</x><y>" + Number(y) + "</y></text_position>"
           "<horz_justification>5</horz_justification><vert_justification>5</vert_justification>"
           "<text_string>" + text + "</text_string><rotation_angle>0</rotation_angle>" +
           (binding.empty() ? "<use_obdii_value>no</use_obdii_value>" : "<use_obdii_value>yes</use_obdii_value>" + binding) +
           "<text_font><face_name>Bitstream Vera Sans</face_name><bold>yes</bold><italic>no</italic>"
           "<font_height>" + Number(size) + "</font_height><font_width>" + Number(size) + "</font_width>"
           "<font_layout_method>0</font_layout_method></text_font><text_pen><style>2</style></text_pen>"
           "<text_brush><style>2</style>" + Rgb(color) + "<opacity>255</opacity></text_brush>"
           "</quent_object_properties><quent_object_children></quent_object_children></quent_object>";
}

// Puts objects into a visible container with scale 1. children is any number of finished objects
// joined together.
std::string Layer(const std::string &children)
{
    return "<quent_object><quent_object_type>2</quent_object_type><quent_object_properties><visible>yes</visible>"
           "<scale_x>1</scale_x><scale_y>1</scale_y></quent_object_properties><quent_object_children>" + children + "</quent_object_children></quent_object>";
}

// One look of a button. The id is what default_state and the SetState action refer to, so the
// spelling has to agree with Button.
std::string State(const std::string &id, const std::string &child)
{
    return "<quent_object><quent_object_type>306</quent_object_type><quent_object_properties><visible>yes</visible>"
           "<state_id>" + id + "</state_id><scale_x>1</scale_x><scale_y>1</scale_y></quent_object_properties><quent_object_children>" + child +
           "</quent_object_children></quent_object>";
}

} // namespace

// A whole dashboard document with the given background colour. The objects don't hang directly
// under the root but in one Layer, so callers simply join them with +.
std::string Dashboard(int red, int green, int blue, const std::string &children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
           "<lyx_quent_tree><lyx_quentboard major_version=\"1\" minor_version=\"0\" open_password=\"\" edit_password=\"\">"
           "<quentboard_object><quent_object><quent_object_type>1</quent_object_type><quent_object_properties>"
           "<visible>yes</visible><version>1.0</version><open_password></open_password><edit_password></edit_password>"
           "<background_color><red>" + std::to_string(red) + "</red><green>" + std::to_string(green) + "</green><blue>" +
           std::to_string(blue) + "</blue><alpha>255</alpha></background_color>"
           "<maintain_aspect_ratio>no</maintain_aspect_ratio><aspect_ratio_x>1</aspect_ratio_x><aspect_ratio_y>1</aspect_ratio_y>"
           "</quent_object_properties><quent_object_children>" + Layer(children) +
           "</quent_object_children></quent_object></quentboard_object></lyx_quentboard></lyx_quent_tree>\n";
}

std::string Text(const std::string &id, double x, double y, const std::string &text, double size,
                 const std::string &color)
{
    return TextObject(id, x, y, text, size, color, "");
}

// A text whose string is a format for a live value: with "%.0f km/h" and a value of 88 it should
// read "88 km/h". The name goes in as the pid, so it has to be the name under which the value is
// stored.
std::string BoundText(const std::string &id, double x, double y, const std::string &format, const std::string &name,
                      double size)
{
    return TextObject(id, x, y, format, size, "255,220,0",
                      "<obdii_value><pid>" + name + "</pid><value_type>11</value_type><unit_system>1</unit_system>"
                      "<disable_data_smoothing>yes</disable_data_smoothing></obdii_value>");
}

// Both states show the same label at the same place and differ just in colour, which makes a press
// visible in a picture. The inner texts have an empty id, so a search by id finds the button and
// not its label.
std::string Button(const std::string &id, double x, double y, const std::string &label)
{
    return "<quent_object><quent_object_type>305</quent_object_type><quent_object_properties><visible>yes</visible>"
           "<object_id>" + id + "</object_id><default_state>NotDepressed</default_state></quent_object_properties>"
           "<quent_object_children>" + State("NotDepressed", Text("", x, y, label, 8, "200,200,200")) +
           State("Depressed", Text("", x, y, label, 8, "255,120,0")) + "</quent_object_children></quent_object>";
}

// Has an id and nothing to draw; it is there for the NeedleId of the dimmer slider to refer to.
std::string Needle(const std::string &id)
{
    return "<quent_object><quent_object_type>303</quent_object_type><quent_object_properties><visible>yes</visible>"
           "<object_id>" + id + "</object_id></quent_object_properties><quent_object_children></quent_object_children>"
           "</quent_object>";
}

// Returned by value, so each test edits a copy. Tests search these texts for pieces such as
// "MainScreen=" and "Background=BackSection", so changing the wording or the order here can break
// them.
Entries SkinSetEntries()
{
    Entries e;
    // Each name after Background, Foreground or Screen leads to a section of that name, and the
    // section leads to two more entries of this map. The comment and the blank line are there for
    // the save test to look at.
    e["kestrane.ini"] = "; A skin set for the player's tests\n"
                        "[Kestrane]\n"
                        "Background=BackSection\n"
                        "Foreground=FrontSection\n"
                        "Screen=MainSection\n"
                        "Screen=GaugeSection\n"
                        "Screen=OffSection\n"
                        "Screen=SecretSection\n"
                        "MainScreen=Main\n"
                        "DesiredAspectRatioX=16\n"
                        "DesiredAspectRatioY=9\n"
                        "\n"
                        "[BackSection]\nIniFile=back.ini\nDashboardFile=back.mvx\n"
                        "[FrontSection]\nIniFile=front.ini\nDashboardFile=front.mvx\n"
                        "[MainSection]\nIniFile=main.ini\nDashboardFile=main.mvx\n"
                        "[GaugeSection]\nIniFile=gauges.ini\nDashboardFile=gauges.mvx\n"
                        "[OffSection]\nIniFile=off.ini\nDashboardFile=off.mvx\n"
                        "[SecretSection]\nIniFile=secret.ini\nDashboardFile=secret.mvx\n";
    // The section is BackLabel but the ObjectId is backlabel, and it is the ObjectId that action
    // lists use. The action leaves a note, which lets a test see that it ran from another screen.
    e["back.ini"] = "[Screen]\nScreenId=Back\nObject=BackLabel\n[BackLabel]\nObjectId=backlabel\nObjectType=None\n"
                    "ObjectAction=SetUserDefinedValueString\nActionTarget=Note\nActionValue=from the back\nHotKey=B\n";
    e["back.mvx"] = Dashboard(20, 30, 70, Text("backlabel", 50, 92, "BACK", 6, "120,140,200"));
    e["front.ini"] = "[Screen]\nScreenId=Front\nObject=Home\n[Home]\nObjectId=home\nObjectType=Button\n"
                     "ObjectAction=SwitchScreen\nActionTarget=Main\nTransitionEffect=None\nHotKey=Home\n";
    e["front.mvx"] = Dashboard(0, 0, 0, Button("home", 90, 8, "HOME"));
    // The [Hide] section has the ObjectId "speed", the same as the text it toggles. "both"
    // therefore sets Speed to 88 through speedup and then switches the visibility of the speed
    // text. The dimmer is a slider here but a button in the dashboard.
    e["main.ini"] = "[Screen]\n"
                    "ScreenId=Main\n"
                    "Object=NextButton\n"
                    "Object=Dimmer\n"
                    "Object=SpeedUp\n"
                    "Object=Both\n"
                    "Object=Hide\n"
                    "[NextButton]\nObjectId=next\nObjectType=Button\nObjectAction=SwitchScreen\n"
                    "ActionTarget=$SPECIAL_TARGET_NEXT_SCREEN$\nTransitionEffect=SlideLeft\nHotKey=Ctrl+N\n"
                    "[Dimmer]\nObjectId=dimmer\nObjectType=Slider\nNeedleId=dimneedle\n"
                    "MappingType=InternalVariable\nMappingTarget=INTERNAL.BRIGHTNESS\n"
                    "[SpeedUp]\nObjectId=speedup\nObjectType=Button\nObjectAction=SetUserDefinedValueNumber\n"
                    "ActionTarget=Speed\nActionValue=88\nHotKey=Ctrl++\n"
                    "[Both]\nObjectId=both\nObjectType=None\nObjectAction=ExecuteMultipleObjectActions\n"
                    "ActionValue=speedup,speed\nHotKey=F5\n"
                    "[Hide]\nObjectId=speed\nObjectType=None\nObjectAction=ToggleObjectVisibility\n"
                    "ActionTarget=speed\nHotKey=H\n";
    // The ids next, dimmer, dimneedle, speedup and speed have to match main.ini. The speed text is
    // bound to "Speed", the value that speedup sets.
    e["main.mvx"] = Dashboard(0, 0, 0,
                              Text("title", 50, 12, "MAIN", 10) + Button("next", 80, 50, "NEXT") +
                                  Button("dimmer", 20, 50, "DIM") + Needle("dimneedle") +
                                  Button("speedup", 50, 70, "+") +
                                  BoundText("speed", 50, 35, "%.0f km/h", "Speed", 9));
    // The counterpart of Main's next button: it goes back to the previous screen instead of naming
    // one.
    e["gauges.ini"] = "[Screen]\nScreenId=Gauges\nObject=Back\n[Back]\nObjectId=back\nObjectType=Button\n"
                      "ObjectAction=SwitchScreen\nActionTarget=$SPECIAL_TARGET_PREVIOUS_SCREEN$\n"
                      "TransitionEffect=CrossFade\nHotKey=Esc\n";
    e["gauges.mvx"] = Dashboard(0, 0, 0, Text("title", 50, 12, "GAUGES", 10, "120,255,120") +
                                             Button("back", 20, 50, "BACK"));
    // Off can't be switched to and Secret is hidden; the two flags are written differently, as
    // "yes" and "1".
    e["off.ini"] = "[Screen]\nScreenId=Off\nDisabled=yes\n";
    e["off.mvx"] = Dashboard(0, 0, 0, Text("title", 50, 50, "OFF", 10));
    e["secret.ini"] = "[Screen]\nScreenId=Secret\nHidden=1\n";
    e["secret.mvx"] = Dashboard(0, 0, 0, Text("title", 50, 50, "SECRET", 10, "255,80,80"));
    // There is no long description on purpose, since the save test expects the player to add an
    // empty one.
    e["short_description.txt"] = "Test set\n";
    // Mixed with the line feeds elsewhere, this CRLF and the missing final line end check that the
    // tags come back byte for byte.
    e["tags.txt"] = "test\r\nfixture";
    return e;
}

// Replaces a file of that name and gives up at the first error, which can leave an incomplete file
// behind; callers have to check the result.
bool WriteArchive(const std::string &path, const Entries &entries)
{
    PArchiveZip archive;
    if (archive.OpenPath(Wide(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        return false;
    for (const auto &[name, bytes] : entries) {
        std::unique_ptr<PFile> entry;
        if (archive.OpenEntry(Wide(name), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry) != PFILE_SUCCESS)
            return false;
        uint32_t done = 0;
        // An entry without bytes skips the write but is still created, so it exists with length 0.
        if (!bytes.empty() && entry->Write(bytes.data(), uint32_t(bytes.size()), done) != PFILE_SUCCESS)
            return false;
        // Each entry is closed before the next is opened.
        if (entry->Close() != PFILE_SUCCESS)
            return false;
    }
    // Closing counts as part of the success, because a zip file can't be read without the
    // directory written at its end.
    return archive.Close() == PFILE_SUCCESS;
}

// Takes UTF-8 and stops at the first zero byte, as it passes a C string; meant for paths, entry
// names and ids, not for file contents.
PString Wide(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

} // namespace skinfixture
