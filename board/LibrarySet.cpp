/*
 * Keeps the open libraries in LibraryMap, keyed by canonical path and owned through raw pointers.
 * The map is fed by a background LibraryLoader whose events PumpLibraryLoading or
 * StopLoadLibraries take in on the GUI thread. Registered listeners hear of each change through
 * Notify. m_unloadedLibraries starts as the paths read from the list file and shrinks as each one
 * is settled; WriteLibraryList writes the open libraries and whatever is still unsettled back,
 * unless the list file was found unreadable. The add-to-my-library flow has two halves:
 * AddSelectionToMyLibrary builds a pending component, and CompleteAddToMyLibrary stores it once a
 * reference point is picked.
 */
#include "LibrarySet.h"

#include "CLoadLibrary.h"
#include "LibraryList.h"
#include "LibraryLoader.h"
#include "LibraryProgressWindow.h"
#include "ViewPort.h"
#include "model/CComponent.h"
#include "model/CEntity.h"
#include "model/UiServices.h"

#include <algorithm>
#include <utility>

LibrarySet::LibrarySet(std::string settingsFolder) : m_settingsFolder(std::move(settingsFolder)) {}

LibrarySet::~LibrarySet()
{
    // The loading thread goes first: it may still be reading a library.
    StopLoadLibraries();
    // The loader is destroyed only after StopLoadLibraries has joined its thread; the pending
    // component and the libraries are freed after that.
    m_libraryLoader.reset();
    DeleteLibraryPending();
    DeleteLibraries();
}

void LibrarySet::DeleteLibraryPending()
{
    m_pendingComponent.reset();
    m_pendingLibraryPath.clear();
}

void LibrarySet::StartLoadLibraries(LibraryProgressWindow* window)
{
    // A second call does nothing while a loader exists, whether it has finished or not.
    if (m_libraryLoader)
        return;
    m_progressWindow = window;
    std::vector<std::string> listed;
    std::string error;
    const std::string file = m_settingsFolder + LibraryList::kFileName;
    // A missing list reads false with an empty error and simply means nothing to load; only a real
    // error marks the list to be kept and is shown.
    if (!LibraryList::Read(file, &listed, &error) && !error.empty()) {
        m_keepLibraryList = true;
        UiServices::Current().MessageBox(error + "\n" + kListKept);
    }
    m_libraryListRead = true;
    // Empty paths are dropped before either the unloaded list or the loader sees them.
    std::erase(listed, std::string());
    // The loader gets its own moved copy; m_unloadedLibraries is the GUI thread's copy, which
    // SettleLibraryPath trims.
    m_unloadedLibraries = listed;

    m_libraryLoader = std::make_unique<LibraryLoader>();
    std::function<void()> wake;
    // Without a window nothing is woken, and events wait until PumpLibraryLoading or
    // StopLoadLibraries takes them.
    if (window)
        wake = [window] { window->WakeLibraryLoading(); };
    m_libraryLoader->Start(std::move(listed), std::move(wake));
}

int LibrarySet::PumpLibraryLoading()
{
    // A message box shown here runs the event loop, which may call again: the outer
    // call goes on taking what arrives meanwhile.
    if (!m_libraryLoader || m_pumpingLibraries)
        return 0;
    m_pumpingLibraries = true;
    int taken = 0;
    // Ends only when a TakeEvents call comes back empty.
    for (;;) {
        std::vector<LibraryLoadEvent> events = m_libraryLoader->TakeEvents();
        if (events.empty())
            break;
        for (LibraryLoadEvent& e : events) {
            // Every event counts, progress ones included.
            ++taken;
            switch (e.kind) {
            case LibraryLoadEvent::Progress:
                if (m_progressWindow)
                    m_progressWindow->OnLibraryLoadNotify(BN_LOAD_PROGRESS, &e.progress);
                break;
            case LibraryLoadEvent::Opened:
                // Settled before the add, so the listed path leaves the unloaded list whether or
                // not AddLibrary accepts the library; the match is against the path as listed, not
                // the library's own path.
                SettleLibraryPath(e.path);
                // A library already in the set stays as it is; the second copy goes.
                if (e.library)
                    AddLibrary(e.library->GetPath(), e.library);
                break;
            case LibraryLoadEvent::Failed:
                SettleLibraryPath(e.path);
                UiServices::Current().MessageBox(e.error + "\n" + e.path);
                break;
            case LibraryLoadEvent::Finished:
                // Join waits for the thread to end before the window hears BN_LOAD_DONE.
                m_libraryLoader->Join();
                if (m_progressWindow)
                    m_progressWindow->OnLibraryLoadNotify(BN_LOAD_DONE, nullptr);
                break;
            }
        }
    }
    m_pumpingLibraries = false;
    return taken;
}

void LibrarySet::CancelLoadLibraries()
{
    if (m_libraryLoader)
        m_libraryLoader->Cancel();
}

void LibrarySet::StopLoadLibraries()
{
    // Forgets the window first, so nothing below reaches it. The remaining events are taken
    // without notices: progress and Finished are dropped, and failures only settle their path.
    m_progressWindow = nullptr;
    if (!m_libraryLoader)
        return;
    // Cancel, then Join: once the thread has ended, the single TakeEvents below gets every event
    // left.
    m_libraryLoader->Cancel();
    m_libraryLoader->Join();
    for (LibraryLoadEvent& e : m_libraryLoader->TakeEvents()) {
        if (e.kind == LibraryLoadEvent::Opened) {
            SettleLibraryPath(e.path);
            if (e.library)
                AddLibrary(e.library->GetPath(), e.library);
        } else if (e.kind == LibraryLoadEvent::Failed) {
            SettleLibraryPath(e.path);
        }
    }
}

void LibrarySet::SettleLibraryPath(const std::string& path)
{
    // Matches the path as spelled, not by canonical form, and removes only the first match, so a
    // path listed twice leaves one copy behind.
    auto it = std::find(m_unloadedLibraries.begin(), m_unloadedLibraries.end(), path);
    if (it != m_unloadedLibraries.end())
        m_unloadedLibraries.erase(it);
}

BOOL LibrarySet::OpenAndAddLibrary(const std::string& path,
                                   const CLoadLibrary::ProgressSink& progress)
{
    // Two spellings of one file give one key and open it once; an empty path canonicalises to
    // empty and is refused.
    const std::string key = LibraryList::CanonicalPath(path);
    if (key.empty() || FindLibrary(key))
        return FALSE;
    auto library = std::make_unique<CLoadLibrary>();
    std::string error;
    // On failure the unique_ptr frees the library when it goes out of scope.
    if (!library->Open(key, progress, nullptr, &error)) {
        UiServices::Current().MessageBox(error + "\n" + key);
        return FALSE;
    }
    return AddLibrary(key, library);
}

BOOL LibrarySet::OpenLibrary(const std::string& path)
{
    CLoadLibrary::ProgressSink progress;
    // The sink exists only when there is a window at the call, and it checks m_progressWindow
    // again at each step, so a window forgotten meanwhile gets nothing.
    if (m_progressWindow)
        progress = [this](const std::string& step, const std::string& item, int total,
                          int current) {
            LibraryLoadProgress p{step, item, total, current};
            if (m_progressWindow)
                m_progressWindow->OnLibraryLoadNotify(BN_LOAD_PROGRESS, &p);
        };
    return OpenAndAddLibrary(path, progress);
}

BOOL LibrarySet::CreateLibrary(const std::string& path)
{
    // An empty sink: no progress is reported.
    return OpenAndAddLibrary(path, {});
}

BOOL LibrarySet::AddLibrary(const std::string& path, CLoadLibrary* library)
{
    // Canonicalises again, so callers may pass any spelling. The entry is made before Added is
    // told, so listeners already find the library in the map.
    const std::string key = LibraryList::CanonicalPath(path);
    if (!library || key.empty() || LibraryMap.count(key))
        return FALSE;
    LibraryMap[key] = library;
    Notify(LibraryEvent::Added, key, library);
    return TRUE;
}

BOOL LibrarySet::AddLibrary(const std::string& path, std::unique_ptr<CLoadLibrary>& library)
{
    // Ownership moves only after the raw overload accepts; on FALSE the caller's unique_ptr still
    // owns the library.
    if (!AddLibrary(path, library.get()))
        return FALSE;
    (void)library.release(); // the set owns it now
    return TRUE;
}

CLoadLibrary* LibrarySet::FindLibrary(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    // The lookup path is canonicalised on every call, so any spelling that resolves to the same
    // file finds the library.
    auto it = LibraryMap.find(LibraryList::CanonicalPath(path));
    return it == LibraryMap.end() ? nullptr : it->second;
}

void LibrarySet::RemoveLibrary(const std::string& path)
{
    if (path.empty())
        return;
    auto it = LibraryMap.find(LibraryList::CanonicalPath(path));
    if (it == LibraryMap.end())
        return;
    // Key and pointer are copied out before listeners run, and the entry is erased by that copied
    // key rather than through the iterator.
    const std::string key = it->first;
    CLoadLibrary* library = it->second;
    Notify(LibraryEvent::Removing, key, library);
    LibraryMap.erase(key);
    delete library;
}

BOOL LibrarySet::RemoveComponent(const std::string& path, CComponent* comp)
{
    CLoadLibrary* library = FindLibrary(path);
    if (!library || !comp)
        return FALSE;
    // ComponentsChanging and ComponentsChanged are told around the removal even when the component
    // turns out not to be in the library.
    const std::string key = LibraryList::CanonicalPath(path);
    Notify(LibraryEvent::ComponentsChanging, key, library);
    // RemoveComponent hands the component back as a unique_ptr; the temporary is destroyed at the
    // end of this statement, which deletes the component.
    const bool removed = library->RemoveComponent(comp) != nullptr;
    Notify(LibraryEvent::ComponentsChanged, key, library);
    return removed ? TRUE : FALSE;
}

int LibrarySet::AddListener(Listener listener)
{
    // Ids start at 1 and only grow, so a removed listener's id is not handed out again.
    const int id = m_nextListener++;
    m_listeners[id] = std::move(listener);
    return id;
}

void LibrarySet::RemoveListener(int id)
{
    m_listeners.erase(id);
}

void LibrarySet::Notify(LibraryEvent event, const std::string& path, CLoadLibrary* library)
{
    // A listener may remove itself or another one while it is told.
    const std::map<int, Listener> listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        if (m_listeners.count(id))
            listener(event, path, library);
}

void LibrarySet::DeleteLibraries()
{
    // The map is emptied before any delete, so LibraryMap holds no freed pointer while the
    // libraries' destructors run.
    std::map<std::string, CLoadLibrary*> libraries;
    libraries.swap(LibraryMap);
    for (auto& [path, library] : libraries)
        delete library;
}

bool LibrarySet::WriteLibraryList(std::string* error)
{
    const std::string file = m_settingsFolder + LibraryList::kFileName;
    // Loading never started: every listed library is one not loaded.
    if (!m_libraryListRead) {
        std::vector<std::string> listed;
        std::string why;
        // A missing list reads false with why left empty, and m_unloadedLibraries stays as it was;
        // only a real error sets why.
        if (LibraryList::Read(file, &listed, &why)) {
            std::erase(listed, std::string());
            m_unloadedLibraries = listed;
        }
        m_libraryListRead = true;
        if (!why.empty()) {
            m_keepLibraryList = true;
            if (error)
                *error = why + "\n" + kListKept;
            return false;
        }
    }
    // A list that is there but could not be read may still hold the user's libraries.
    if (m_keepLibraryList)
        return true;
    std::vector<std::string> paths;
    // Open libraries come first, in the map's sorted order of canonical paths.
    for (const auto& [path, library] : LibraryMap)
        paths.push_back(path);
    for (const std::string& path : m_unloadedLibraries) {
        // Checked both through FindLibrary, which canonicalises, and as spelled against what is
        // already collected. A listed path whose library is open, or one listed twice, is
        // therefore written only once.
        if (FindLibrary(path) || std::find(paths.begin(), paths.end(), path) != paths.end())
            continue;
        paths.push_back(path);
    }
    return LibraryList::Write(file, paths, error);
}

BOOL LibrarySet::AddSelectionToMyLibrary(const std::list<CEntity*>* list)
{
    // The pending component stays as it was on every FALSE return; only a full pass drops an
    // earlier one for the new one.
    if (!list || list->empty() || LibraryMap.empty())
        return FALSE;

    // The library menu: every open library that can take another component.
    std::vector<std::string> targets;
    ListChoice menu;
    for (const auto& [path, library] : LibraryMap) {
        // Dummy entries stay out of the menu, so menu indices count targets, not LibraryMap
        // entries.
        if (library->IsDummyEntry())
            continue;
        targets.push_back(path);
        menu.items.push_back("add to " + path + " library as my component...");
    }
    // The library chosen last time keeps its tick (wrapped round when libraries have
    // been closed since).
    if (!targets.empty() && m_lastLibraryChoice > 0)
        menu.checked = (m_lastLibraryChoice - 1) % int(targets.size());
    if (targets.empty() || !UiServices::Current().Ask(menu) || menu.chosen < 0 ||
        menu.chosen >= int(targets.size()))
        return FALSE;
    // Kept from 1 so that 0 can mean "no choice yet".
    m_lastLibraryChoice = menu.chosen + 1;
    const std::string target = targets[std::size_t(menu.chosen)];
    CLoadLibrary* library = FindLibrary(target);

    std::string pattern;
    // Asks until the name is free or the user agrees to replace. Declining asks for a name again,
    // and cancelling the prompt, or having none installed, ends the flow with FALSE.
    for (;;) {
        if (!m_patternPrompt || !m_patternPrompt(pattern))
            return FALSE;
        // Names are cut to kNameSize before the clash check, so a name that clashes only once cut
        // is still caught.
        if (pattern.size() > std::size_t(CLoadLibrary::kNameSize))
            pattern.resize(CLoadLibrary::kNameSize);
        if (!library->HasComponent(pattern))
            break;
        Question replace{kReplaceQuestion};
        if (UiServices::Current().Ask(replace))
            break;
    }

    auto component = std::make_unique<CComponent>(pattern);
    component->AddCopiesFromList(*list, 0);
    // A library keeps only primitive records; a component without any would be refused
    // after the pick with nothing said.
    if (component->GetRecordSize() < 1) {
        UiServices::Current().MessageBox(
            "The selection holds nothing a component library can store.");
        return FALSE;
    }
    DeleteLibraryPending();
    m_pendingComponent = std::move(component);
    m_pendingLibraryPath = target;
    return TRUE;
}

void LibrarySet::CompleteAddToMyLibrary(const Position* picked)
{
    // The pending state moves into locals first, so every return below leaves nothing pending. The
    // moved-from string is cleared because moving is not guaranteed to leave it empty.
    std::unique_ptr<CComponent> component = std::move(m_pendingComponent);
    const std::string target = std::move(m_pendingLibraryPath);
    m_pendingLibraryPath.clear();
    if (!component || target.empty() || !picked)
        return;
    CLoadLibrary* library = FindLibrary(target);
    // The library may have been closed between the two halves; the local unique_ptr then frees the
    // component.
    if (!library) {
        UiServices::Current().MessageBox("The library " + target +
                                         " is no longer open; the component was not stored.");
        return;
    }

    // Pin 1 becomes the component's (0, 0).
    const Position pin = *picked;
    component->SetPosition(pin, 0);
    int flag = 0;
    component->Move(Position(0.0, 0.0), pin, &flag);

    // Nothing may go on showing the component that is replaced.
    const std::string key = LibraryList::CanonicalPath(target);
    Notify(LibraryEvent::ComponentsChanging, key, library);
    StoreReplacing(library, std::move(component));
    Notify(LibraryEvent::ComponentsChanged, key, library);
}

void LibrarySet::StoreReplacing(CLoadLibrary* library, std::unique_ptr<CComponent> component)
{
    const std::string pattern = component->GetPattern();
    CComponent* old = library->FindComponent(pattern);
    CComponent* stored = component.get();
    // The one it replaces goes only once the new one is stored (under a free name, as
    // long as the old one holds this one).
    if (!library->AddComponent(component) || !old)
        return;
    library->RemoveComponent(old);
    // Stored under the intended name already: nothing to rename.
    if (stored->GetPattern() == pattern)
        return;
    // The name is free now: the new component takes it.
    std::unique_ptr<CComponent> renamed = library->RemoveComponent(stored);
    // Taken out and put back in, so the library files it under the name just freed.
    if (!renamed)
        return;
    renamed->SetPattern(pattern);
    library->AddComponent(renamed);
}
