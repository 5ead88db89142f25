/*
 * Turns skin XML, given as text or as a file, into a tree of controls. Create loads the bytes and
 * hands them to a Builder, whose Build walks the top level while ReadControl recurses through each
 * control and its children. Settings, fonts and default attributes go to the paint manager as they
 * are met, so a default affects only controls read after it. Each reading step must consume its
 * whole element, or the shared reader would take leftover children for siblings. The finished tree
 * belongs to the caller.
 */
#include "duilib/core/dialogbuilder.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "duilib/controls/buttonui.h"
#include "duilib/controls/comboui.h"
#include "duilib/controls/containerui.h"
#include "duilib/controls/editui.h"
#include "duilib/controls/gifanimui.h"
#include "duilib/controls/listui.h"
#include "duilib/controls/progressui.h"
#include "duilib/core/paintmanager.h"
#include "duilib/core/resourcemanager.h"
#include "duilib/skin/attributes.h"
#include "win/text.h"

namespace DuiLib {

namespace {

// Gives each class a plain function with the same signature, so the table can hold them all. The
// caller owns the new control.
template <typename T>
CControlUI* Make() {
    return new T;
}

// Maps tags to constructors, built on first use. Matching is exact, including case; a new built-in
// control class needs an entry here to be usable from a skin.
const std::map<std::wstring, CControlUI* (*)()>& Factories() {
    static const std::map<std::wstring, CControlUI* (*)()> factories = {
        {L"Control", &Make<CControlUI>},
        {L"Label", &Make<CLabelUI>},
        {L"Text", &Make<CTextUI>},
        {L"Button", &Make<CButtonUI>},
        {L"Option", &Make<COptionUI>},
        {L"CheckBox", &Make<CCheckBoxUI>},
        {L"Edit", &Make<CEditUI>},
        {L"RichEdit", &Make<CRichEditUI>},
        {L"Combo", &Make<CComboUI>},
        {L"ListLabelElement", &Make<CListLabelElementUI>},
        {L"Progress", &Make<CProgressUI>},
        {L"Slider", &Make<CSliderUI>},
        {L"Container", &Make<CContainerUI>},
        {L"VerticalLayout", &Make<CVerticalLayoutUI>},
        {L"HorizontalLayout", &Make<CHorizontalLayoutUI>},
        {L"TabLayout", &Make<CTabLayoutUI>},
        {L"List", &Make<CListUI>},
        {L"ListHeader", &Make<CListHeaderUI>},
        {L"ListHeaderItem", &Make<CListHeaderItemUI>},
        {L"ListContainerElement", &Make<CListContainerElementUI>},
        {L"GifAnim", &Make<CGifAnimUI>},
    };
    return factories;
}

std::wstring Str(QStringView v) { return v.toString().toStdWString(); }

// Reads one document; the callback and the manager are borrowed and may be null.
class Builder {
public:
    Builder(IDialogBuilderCallback* callback, CPaintManagerUI* manager, std::wstring file)
        : m_callback(callback), m_manager(manager), m_file(std::move(file)) {}

    // Reads the document; the first top-level control is the root.
    CControlUI* Build(const QByteArray& data) {
        QXmlStreamReader reader(data);
        std::unique_ptr<CControlUI> root;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement()) continue;
            const std::wstring tag = Str(reader.name());
            if (tag == L"Window") {
                ApplyWindow(reader.attributes());
                // The window element is not skipped, so the loop goes on into it and its children
                // are handled as top-level controls.
                continue;
            }
            if (ReadTables(tag, reader.attributes())) {
                reader.skipCurrentElement();
                continue;
            }
            CControlUI* control = ReadControl(reader);
            // The first control is kept; later ones are read in full, which moves the reader past
            // them, and then deleted.
            if (control && !root) root.reset(control);
            else delete control;
        }
        // Malformed XML discards the whole result: root frees whatever was built before the error,
        // so a half-read tree never reaches the caller.
        if (reader.hasError()) {
            std::fprintf(stderr, "%s: line %lld: %s\n", win::ToUtf8(m_file).c_str(),
                         static_cast<long long>(reader.lineNumber()), reader.errorString().toUtf8().constData());
            return nullptr;
        }
        return root.release();
    }

private:
    // Returns true for these tags even without a manager, so that they are skipped and not
    // reported as unknown controls.
    bool ReadTables(const std::wstring& tag, const QXmlStreamAttributes& attrs) {
        if (tag != L"Font" && tag != L"Default") return false;
        if (m_manager) skin::ReadSkinElement(tag, attrs, m_manager->Tables());
        return true;
    }

    // Unknown attributes are ignored. Without a manager, as for a row template built alone, there
    // is no window to configure.
    void ApplyWindow(const QXmlStreamAttributes& attrs) {
        if (!m_manager) return;
        for (const QXmlStreamAttribute& a : attrs) {
            const std::wstring name = Str(a.name());
            const std::wstring value = Str(a.value());
            if (name == L"size") {
                SIZE s = skin::ParseSize(value);
                m_manager->SetInitSize(s.cx, s.cy);
            } else if (name == L"caption") m_manager->SetCaptionRect(skin::ParseRect(value));
            else if (name == L"sizebox") m_manager->SetSizeBox(skin::ParseRect(value));
            else if (name == L"mininfo") {
                SIZE s = skin::ParseSize(value);
                m_manager->SetMinInfo(s.cx, s.cy);
            } else if (name == L"maxinfo") {
                SIZE s = skin::ParseSize(value);
                m_manager->SetMaxInfo(s.cx, s.cy);
            } else if (name == L"closebutton") m_manager->SetCloseControlName(value.c_str());
            else if (name == L"defaultfontcolor") m_manager->SetDefaultTextColor(skin::ParseColor(value));
        }
    }

    // Built-in classes come first, so a callback can add tags but cannot replace an existing one.
    CControlUI* Instantiate(const std::wstring& tag) {
        auto it = Factories().find(tag);
        if (it != Factories().end()) return it->second();
        return m_callback ? m_callback->CreateControl(tag.c_str()) : nullptr;
    }

    // Reads the control at the reader's start element with its children;
    // null (and the element skipped) for an unknown class.
    CControlUI* ReadControl(QXmlStreamReader& reader) {
        const std::wstring tag = Str(reader.name());
        // The included file's root takes the place of this element. Only "source" is read: other
        // attributes and nested elements have no effect on the included control.
        if (tag == L"Include") {
            CControlUI* included = Include(Str(reader.attributes().value(QLatin1String("source"))));
            reader.skipCurrentElement();
            return included;
        }
        CControlUI* control = Instantiate(tag);
        if (!control) {
            std::fprintf(stderr, "%s: unknown control class %s\n", win::ToUtf8(m_file).c_str(),
                         win::ToUtf8(tag).c_str());
            reader.skipCurrentElement();
            return nullptr;
        }
        // Defaults go first so that the element's own attributes override them: a default height
        // of 20 followed by height="30" ends at 30.
        if (m_manager)
            if (LPCTSTR defaults = m_manager->GetDefaultAttributeList(tag.c_str())) control->ApplyAttributeList(defaults);
        for (const QXmlStreamAttribute& a : reader.attributes())
            control->SetAttribute(Str(a.name()).c_str(), Str(a.value()).c_str());
        // Null for a control that cannot hold children. Its child elements are still read, to keep
        // the reader in step, and then deleted.
        auto* container = dynamic_cast<CContainerUI*>(control);
        while (reader.readNextStartElement()) {
            const std::wstring childTag = Str(reader.name());
            if (ReadTables(childTag, reader.attributes())) {
                reader.skipCurrentElement();
                continue;
            }
            CControlUI* child = ReadControl(reader);
            // An unknown child is left out and its siblings are still read, so one bad tag does
            // not lose the rest of the tree.
            if (!child) continue;
            if (container) container->Add(child);
            else delete child;
        }
        return control;
    }

    // Passes on the same callback and manager, so custom tags work in the included file, and its
    // fonts, defaults and window settings reach the same window and stay in force for what
    // follows.
    CControlUI* Include(const std::wstring& source) {
        if (source.empty() || ++m_depth > 8) return nullptr;
        CDialogBuilder nested;
        CControlUI* control = nested.Create(source.c_str(), nullptr, m_callback, m_manager);
        --m_depth;
        return control;
    }

    IDialogBuilderCallback* m_callback;
    CPaintManagerUI* m_manager;
    std::wstring m_file;
    int m_depth = 0;
};

}  // namespace

// Looks only in the built-in table; no callback is asked. The caller owns the result.
CControlUI* CreateBuiltinControl(LPCTSTR className) {
    auto it = Factories().find(className ? className : L"");
    return it == Factories().end() ? nullptr : it->second();
}

CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI*) {
    if (!xml || !*xml) return nullptr;
    std::wstring text(xml);
    QByteArray data;
    std::wstring file = L"(text)";
    // The very first character decides: XML text with leading white space would be taken for a
    // file name.
    if (text[0] == L'<') {
        data = QString::fromStdWString(text).toUtf8();
    } else {
        file = CResourceManager::GetInstance()->ResolvePath(text);
        QFile in(QString::fromStdWString(file));
        if (!in.open(QIODevice::ReadOnly)) return nullptr;
        data = in.readAll();
    }
    return Builder(callback, manager, file).Build(data);
}

}  // namespace DuiLib
