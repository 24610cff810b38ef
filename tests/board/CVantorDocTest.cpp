/*
 * Exercises CVantorDoc through the board fixture and a FakeUiServices that answers file prompts,
 * DPI values, confirmations and save questions from answers queued in order. Each BoardFileTest
 * starts with a fresh document whose 40 x 30 photograph is opened at 500 DPI, and a view that
 * passes zoom steps on to that photograph, so zooming changes how board points map to pixels.
 * Tests save, open, import and export board files in the settings folder, write damaged files by
 * hand with Craft and NestingComponent, and then compare file bytes, element class lists, screen
 * positions and the messages shown.
 */
#include "board/CVantorDoc.h"

#include "model/CArc.h"
#include "model/CCircle.h"
#include "model/CComponent.h"
#include "model/CFillArea.h"
#include "model/CFreePad.h"
#include "model/CLine.h"
#include "model/CPolygon.h"
#include "model/CRectAngle.h"
#include "model/CRound.h"
#include "model/CTxtTag.h"
#include "model/CViaPad.h"
#include "model/Constants.h"
#include "model/Utilities.h"
#include "platform/CArchive.h"
#include "support/BoardFixture.h"
#include "support/FakeUiServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

struct SwitchSetting {
    // Sets thePlatformFlag for the scope and puts the previous value back on destruction, so one
    // test's setting does not carry into others.
    explicit SwitchSetting(int on) : saved(thePlatformFlag) { thePlatformFlag = on; }
    ~SwitchSetting() { thePlatformFlag = saved; }
    int saved;
};

class CVantorDocTest : public BoardTest
{
  protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        UiServices::Install(&ui);
    }
    // A 40 x 30 photograph in `format`.
    std::string SavePhoto(const char* name, const char* format)
    {
        // The 40 x 30 size is what tests later read back from the board.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(10, 120, 30));
        const std::string path = settingsFolder + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    }
    // Answers the file prompt with `path`, the resolution with 500 x 500, and confirms.
    void AnswerPhoto(const std::string& path)
    {
        // Answers are used in the order queued: file prompt, DPI values, then the confirming
        // question.
        ui.Expect<FilePrompt>(true, [path](FilePrompt& p) { p.path = path; });
        ui.Expect<DpiValues>(true, [](DpiValues& v) { v.horizontal = v.vertical = 500; });
        ui.Expect<Question>(true);
    }

    FakeUiServices ui;
};

TEST_F(CVantorDocTest, OpenBackgroundPhotoPromptsLoadsAndTellsTheBoard)
{
    // Upper- and mixed-case extensions and both spellings of the JPEG extension must all be
    // accepted.
    const std::pair<const char*, const char*> files[] = {
        {"board.BMP", "BMP"}, {"scan.Jpeg", "JPG"}, {"x.jpg", "JPG"}};
    for (const auto& [name, format] : files) {
        SCOPED_TRACE(name);
        CVantorDoc doc;
        int changes = 0;
        doc.SetPhotoChangedHandler([&] { ++changes; });
        const std::string path = SavePhoto(name, format);
        AnswerPhoto(path);
        ASSERT_TRUE(doc.OnOpenBackgroundPhoto());
        EXPECT_EQ(doc.GetPhoto().GetPath(), path);
        // The board takes the photograph's pixel size.
        EXPECT_EQ(std::pair(board().GetPhotoWidth(), board().GetPhotoHeight()), std::pair(40, 30));
        EXPECT_EQ(board().GetPhoto(), &doc.GetPhoto());
        // Opening may fire the handler more than once; closing fires it exactly once.
        EXPECT_GE(changes, 1);

        // Closing the photo drops it and its size.
        changes = 0;
        doc.OnClosePhoto();
        EXPECT_FALSE(doc.GetPhoto().HasImage());
        EXPECT_EQ(board().GetPhotoWidth(), 0);
        EXPECT_EQ(changes, 1);
    }
    // Every iteration opened the same way, so the last prompt stands for all.
    const FilePrompt& prompt = ui.Received<FilePrompt>().back();
    EXPECT_EQ(prompt.title, "Open file");
    EXPECT_FALSE(prompt.save);
    EXPECT_EQ(prompt.filters,
              (std::vector<std::pair<std::string, std::string>>{
                  {"bmp files(*.bmp)", "*.bmp"}, {"jpeg files(*.jpeg|*.jpg)", "*.jpg;*.jpeg"}}));
    EXPECT_TRUE(ui.AllAnswersUsed());
    // The board state forgets a document that goes.
    EXPECT_EQ(board().GetPhoto(), nullptr);
}

TEST_F(CVantorDocTest, RefusedOpeningsLoadNothing)
{
    // Held at 0 for this whole test and put back afterwards.
    SwitchSetting noBoardWithoutPhoto(0);
    CVantorDoc doc;
    // A cancelled prompt asks nothing more.
    ui.Expect<FilePrompt>(false);
    EXPECT_FALSE(doc.OnOpenBackgroundPhoto());
    // A cancelled prompt ends the opening before the DPI question.
    EXPECT_TRUE(ui.Received<DpiValues>().empty());

    // A board file needs a photograph first.
    const std::string board = settingsFolder + "b.vtx";
    // The content does not matter: with no photograph, the board file is refused.
    std::ofstream(board) << "not a photograph";
    EXPECT_FALSE(doc.OpenFile(board));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Please open the photo before!"});
    EXPECT_TRUE(ui.AllAnswersUsed());
}

// ---------------------------------------------------------------------------------
// Board files

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const std::string& path, const Bytes& bytes)
{
    // The default open mode truncates, so the file holds exactly these bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A board file written by hand: a header with the origin pixel (x, y), then one list of
// the given objects.
Bytes Craft(std::vector<CEntity*> objects, int x = 0, int y = 0)
{
    CArchive ar;
    ar.AllowBackReferences(true); // an object given twice is referred back to
    // The header: origin pixel x and y, two doubles and two integers left zero, then the object
    // count.
    ar.WriteI32(x);
    ar.WriteI32(y);
    // Passes 2 and 3 write the doubles, passes 4 and 5 the integers.
    for (int i = 2; i < 6; ++i)
        i > 3 ? ar.WriteI32(0) : ar.WriteF64(0.0);
    ar.WriteCount(objects.size());
    for (CEntity* e : objects)
        ar.WriteObject(e);
    return ar.TakeBytes();
}

// A component that stores `inner` among its parts, which no component of ours holds.
class NestingComponent : public CComponent
{
  public:
    // inner is owned here and freed with the component.
    explicit NestingComponent(CEntity* child) : CComponent("DIP8"), inner(child) {}
    void Serialize(CArchive& ar) override
    {
        // Writes a component's stream layout but with `inner` as its one part; the class marker
        // makes it read back as a CComponent.
        CEntity::Serialize(ar);
        ar.SerializeClass(RUNTIME_CLASS(CComponent));
        ar.WriteCount(1);
        ar.WriteObject(inner.get());
        // An integer 0, the pattern, then the comment and designator texts.
        ar.WriteI32(0);
        ar.WriteString("DIP8");
        GetComment().Serialize(ar);
        GetDesignator().Serialize(ar);
    }
    std::unique_ptr<CEntity> inner;
};

// The view zooms through the photograph, as the program's view does.
class PhotoZoomView : public FakeViewPort
{
  public:
    bool ZoomStep(bool zoomIn, const Position& about) override
    {
        // With no photograph, every zoom step reports failure.
        return photo && (zoomIn ? photo->ZoomIn(about) : photo->ZoomOut(about));
    }
    CDib* photo = nullptr;
};

class BoardFileTest : public CVantorDocTest
{
  protected:
    void SetUp() override
    {
        CVantorDocTest::SetUp();
        doc = std::make_unique<CVantorDoc>();
        // The view points into doc's photograph, so TearDown detaches it before the document is
        // destroyed.
        zoomView.photo = &doc->GetPhoto();
        board().SetView(&zoomView);
        // A 40 x 30 photograph at 500 DPI: 2 mils per pixel at actual size.
        ui.Expect<DpiValues>(true, [](DpiValues& v) { v.horizontal = v.vertical = 500; });
        ui.Expect<Question>(true);
        // OpenFile on a photograph opens it as the background, using the queued DPI and
        // confirmation.
        ASSERT_TRUE(doc->OpenFile(SavePhoto("photo.bmp", "BMP")));
        photoQuestions = ui.Received<Question>().size();
    }
    void TearDown() override
    {
        // Detached first so the board never reaches a view whose photograph is gone.
        board().SetView(nullptr);
        doc.reset();
        CVantorDocTest::TearDown();
    }
    std::string Path(const char* name) const { return settingsFolder + name; }
    void AnswerFile(const std::string& path)
    {
        ui.Expect<FilePrompt>(true, [path](FilePrompt& p) { p.path = path; });
    }
    void ZoomTo(double zoom)
    {
        // Steps toward the target up to 16 times, then asserts it was reached, so a zoom the
        // photograph cannot reach fails the test.
        for (int i = 0; i < 16 && doc->GetPhoto().GetZoomFactor() != zoom; ++i)
            doc->GetPhoto().GetZoomFactor() < zoom ? doc->GetPhoto().ZoomIn(Position())
                                                   : doc->GetPhoto().ZoomOut(Position());
        ASSERT_EQ(doc->GetPhoto().GetZoomFactor(), zoom);
    }
    // The photograph's bottom-left corner as it is drawn, in scrolled-view pixels.
    Point DrawnCorner()
    {
        Rect drawn;
        // With no device and an empty rectangle, Draw only reports where the photograph would be
        // drawn.
        doc->GetPhoto().Draw(nullptr, Rect{}, &drawn);
        const Point scroll = board().GetViewScrollPosition();
        return Point{drawn.left + scroll.x, drawn.bottom + scroll.y};
    }
    // The board point at the photograph's bottom-left corner.
    Position PhotoCorner() { return board().ScreenToBoard(DrawnCorner()); }
    std::vector<std::string> Classes()
    {
        std::vector<std::string> names;
        // The runtime class names, in the board's element order.
        for (CEntity* e : board().GetElements().GetEntities())
            names.push_back(e->GetRuntimeClass()->m_lpszClassName);
        return names;
    }

    PhotoZoomView zoomView;
    std::unique_ptr<CVantorDoc> doc;
    std::size_t photoQuestions = 0;
};

TEST_F(BoardFileTest, SaveAndOpenKeepEveryKindOfObjectAndMoreThan32767)
{
    // One object of each kind the board stores, several with non-default settings: layers, hatch,
    // mirror, hidden comment and lock.
    auto* via = new CViaPad(Position(40, 40));
    via->SetLayers(2, 5);
    auto* fill = new CFillArea;
    fill->SetCorner2(Position(90, 40));
    auto* pour = new CPolygon;
    pour->SetHatchParam(20.0);
    const Position corners[] = {Position(0, 0), Position(100, 0), Position(0, 60)};
    for (int i = 0; i < 3; ++i)
        pour->AddOutlineSegment(new CLine(corners[i], corners[(i + 1) % 3]));
    pour->RebuildFill();
    auto* text = new CTxtTag(Position(200, 300));
    text->SetName("R12");
    text->SetMirror(1);
    auto* part = new CComponent("DIP8");
    CFreePad pin(Position(50, 100));
    part->AddEntity(&pin, 0);
    part->SetCommentText("LM358");
    part->GetComment().SetHidden(1);
    part->SetLocked(1);
    for (CEntity* e : std::initializer_list<CEntity*>{
             new CLine(Position(10, 20), Position(110, 20.5)),
             new CArc(Position(5, 5), 25.0, 0.5, PI), new CCircle(Position(5, 5), 7.0, 1),
             new CFreePad(Position(-10, 20)), via, fill, pour, text, part,
             new CRectAngle(Position(1, 2), 30, 10), new CRound(Position(3, 4), 20, 20, 2)})
        board().AddEntity(e);
    board().AddEntity(new CLine(Position(0, 0), Position(1, 1)));
    // The line added last is the first element; deactivated, it must not reach the file, and its
    // class is dropped from the expected list below.
    board().GetElements().GetFirst()->Deactivate(); // not stored
    auto header = [&] {
        return std::tuple(board().m_headerReal1, board().m_headerReal2, board().m_headerInt1,
                          board().m_headerInt2);
    };
    // Distinct values, so that an exchange between header fields would show.
    board().m_headerReal1 = 1.5;
    board().m_headerReal2 = -2.25;
    board().m_headerInt1 = 7;
    board().m_headerInt2 = -9;
    std::vector<std::string> saved = Classes();
    saved.erase(saved.begin());
    doc->SetModifiedFlag(true);
    // A new document is titled Untitled until saved, then takes the file's name.
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    const std::string path = Path("every.vtx");
    ASSERT_TRUE(doc->DoSave(path));
    EXPECT_EQ(doc->GetTitle(), "every.vtx");
    EXPECT_FALSE(doc->IsModified());

    // Zeroed so the open must bring them back from the file.
    board().m_headerReal1 = board().m_headerReal2 = 0.0;
    board().m_headerInt1 = board().m_headerInt2 = 0;
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetBoardPath(), path);
    EXPECT_FALSE(doc->IsModified());
    // An opened board starts with no undo history.
    EXPECT_FALSE(board().CanUndo());
    EXPECT_EQ(Classes(), saved);
    EXPECT_EQ(header(), std::tuple(1.5, -2.25, 7, -9));
    // Every object and every part keeps the box it works out (objects read are boxed
    // once the whole board is in, not while read): a hidden comment's too.
    std::vector<CEntity*> all;
    for (CEntity* e : board().GetElements().GetEntities()) {
        all.push_back(e);
        if (auto* component = dynamic_cast<CComponent*>(e)) {
            all.insert(all.end(), component->GetChildren().begin(), component->GetChildren().end());
            all.push_back(&component->GetComment());
            all.push_back(&component->GetDesignator());
        }
    }
    // An index loop, not an iterator, because pads' parts are appended to `all` while it is
    // walked, and appended parts are visited too.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (auto* pad = dynamic_cast<CFreePad*>(all[i]))
            for (int k = 0; k < pad->GetPartCount(); ++k)
                all.push_back(pad->GetPart(k));
    // All kept boxes first: boxing a component boxes its parts again.
    std::vector<BOX2D> kept;
    for (CEntity* e : all)
        kept.push_back(e->GetCachedBox());
    for (std::size_t i = 0; i < all.size(); ++i) {
        BOX2D now;
        all[i]->GetBox(&now);
        EXPECT_TRUE(kept[i].x1 == now.x1 && kept[i].y1 == now.y1 && kept[i].x2 == now.x2 &&
                    kept[i].y2 == now.y2)
            << all[i]->GetRuntimeClass()->m_lpszClassName;
    }
    // Each kind's own fields are its own tests' business: here, storing what came back
    // gives the same bytes.
    ASSERT_TRUE(doc->OnSaveDocument(Path("again.vtx")));
    // Saving what was read gives the identical file, byte for byte.
    EXPECT_EQ(FileBytes(Path("again.vtx")), FileBytes(path));

    // Past the archive's short indices.
    for (int i = 0; i < 40000; ++i)
        board().GetElements().AddEntity(new CLine(Position(i, 0), Position(i, 10)));
    ASSERT_TRUE(doc->DoSave(Path("large.vtx")));
    ASSERT_TRUE(doc->OnOpenDocument(Path("large.vtx")));
    ASSERT_EQ(board().GetElements().GetEntities().size(), 40000u + saved.size());
    // The line added last comes first: the midpoint of (39999, 0) to (39999, 10) is (39999, 5).
    EXPECT_EQ(board().GetElements().GetFirst()->GetPosition(), Position(39999, 5));
    EXPECT_EQ(Classes().back(), saved.back());
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BoardFileTest, AFailedSaveChangesNothing)
{
    board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
    const std::string kept = Path("kept.vtx");
    ASSERT_TRUE(doc->DoSave(kept));
    const Bytes before = FileBytes(kept);
    board().AddEntity(new CLine(Position(0, 5), Position(10, 5)));
    doc->SetModifiedFlag(true);
    std::filesystem::create_directory(Path("folder"));
    PutFile(Path("plain"), {1, 2, 3});
    // A directory, a file in a missing folder, and a file beneath a plain file used as a folder.
    std::vector<std::string> targets = {Path("folder"), Path("missing/x.vtx"), Path("plain/x.vtx")};
    // Root ignores permission bits, so the read-only folder is tried only for other users.
    const bool root = ::geteuid() == 0;
    if (!root) {
        // A folder that may not be written, holding the file last saved.
        std::filesystem::create_directory(Path("locked"));
        PutFile(Path("locked/old.vtx"), before);
        ::chmod(Path("locked").c_str(), 0555);
        targets.push_back(Path("locked/old.vtx"));
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        ui.messages.clear();
        AnswerFile(target);
        // Each failed Save As shows one message and keeps the board modified and its previous
        // path.
        EXPECT_FALSE(doc->OnFileSaveAs());
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetBoardPath(), kept);
    }
    EXPECT_EQ(FileBytes(kept), before);
    // Not even a partial file is left in the directory target.
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder")));
    if (!root) {
        // The file already in the locked folder keeps its old bytes.
        EXPECT_EQ(FileBytes(Path("locked/old.vtx")), before);
        ::chmod(Path("locked").c_str(), 0755);
    }
}

TEST_F(BoardFileTest, SaveQuestionAndCancelledSaveAs)
{
    // An empty new board closes without a question.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->OnCloseBoard());
    EXPECT_TRUE(ui.Received<SaveQuestion>().empty());

    board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
    doc->SetModifiedFlag(true);
    // A cancelled Save As changes nothing and writes nothing.
    const auto files = std::distance(std::filesystem::directory_iterator(settingsFolder), {});
    ui.Expect<FilePrompt>(false);
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(ui.Received<FilePrompt>().back().title, "Save PCB file");
    EXPECT_EQ(ui.Received<FilePrompt>().back().filters[0].first, "Vantor files(*.vtx)");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetBoardPath(), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settingsFolder), {}), files);

    // Yes, then a cancelled prompt: the board stays.
    ui.Expect<SaveQuestion>(true);
    ui.Expect<FilePrompt>(false);
    EXPECT_FALSE(doc->OnCloseBoard());
    EXPECT_EQ(ui.Received<SaveQuestion>().back().text, "Save changes to Untitled?");
    EXPECT_TRUE(board().HasEntities());
    EXPECT_TRUE(doc->IsModified());

    // Yes and a name: saved, then closed.
    ui.Expect<SaveQuestion>(true);
    AnswerFile(Path("closing.vtx"));
    // A new document goes through the same save question as closing.
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(board().HasEntities());
    EXPECT_EQ(doc->GetBoardPath(), "");
    EXPECT_FALSE(FileBytes(Path("closing.vtx")).empty());

    // No: closed without saving.
    board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
    doc->SetModifiedFlag(true);
    ui.Expect<SaveQuestion>(true, [](SaveQuestion& q) { q.save = false; });
    // Close All also drops the photograph.
    EXPECT_TRUE(doc->OnCloseAll());
    EXPECT_FALSE(board().HasEntities());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->GetPhoto().HasImage());
    EXPECT_TRUE(ui.AllAnswersUsed());
}

TEST_F(BoardFileTest, ARefusedOrDamagedFileLeavesTheBoardAsItWas)
{
    board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
    const std::string current = Path("current.vtx");
    ASSERT_TRUE(doc->DoSave(current));
    const Bytes good = FileBytes(current);
    board().AddEntity(new CLine(Position(0, 5), Position(10, 5)));
    doc->SetModifiedFlag(true);
    // Snapshots of the elements and the screen origin, which every refused open must leave as they
    // were.
    const std::list<CEntity*> objects = board().GetElements().GetEntities();
    int origin[2];
    board().GetScreenOrigin(origin);

    CLine track(Position(1, 1), Position(2, 2));
    CEntity bare;
    // Three components, each holding one part of a kind the file must be refused for.
    NestingComponent nested(new CComponent("SO8")), pour(new CPolygon), bareChild(new CEntity);
    Bytes huge = Craft({});
    // Craft({}) ends with its empty object count; its last two bytes are replaced by six others,
    // and the file must be refused as damaged.
    huge.resize(huge.size() - 2);
    for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})
        huge.push_back(b);
    // Each name pairs with the bytes written under it; the good bytes are refused under .pcb and
    // .txt by their extension alone.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut.vtx", Bytes(good.begin(), good.end() - 5)},
        {"text.vtx", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"bare.vtx", Craft({&bare})},
        {"twice.vtx", Craft({&track, &track})},
        {"nested.vtx", Craft({&nested})},
        {"pour-in-part.vtx", Craft({&pour})},
        {"bare-in-part.vtx", Craft({&bareChild})},
        {"count.vtx", huge},
        {"far.vtx", Craft({}, 0, 2000000000)},
        {"lowest.vtx", Craft({}, std::numeric_limits<int>::min(), 0)},
        {"board.pcb", good},
        {"board.txt", good},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        PutFile(Path(name), bytes);
        // The two wrong extensions each get their own wording; every other case is reported as
        // damaged.
        const std::string says = name == std::string("board.pcb")   ? "does not read"
                                 : name == std::string("board.txt") ? "not a Vantor board file"
                                                                    : "damaged";
        // Both opening and importing are tried, and each must leave board, origin, path and
        // modified flag as they were.
        for (bool import : {false, true}) {
            ui.messages.clear();
            EXPECT_FALSE(import ? doc->LoadBoardFile(Path(name)) : doc->OnOpenDocument(Path(name)));
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find(says), std::string::npos) << ui.messages[0];
            EXPECT_EQ(board().GetElements().GetEntities(), objects);
            int now[2];
            board().GetScreenOrigin(now);
            EXPECT_EQ(std::make_pair(now[0], now[1]), std::make_pair(origin[0], origin[1]));
            EXPECT_EQ(doc->GetBoardPath(), current);
            EXPECT_TRUE(doc->IsModified());
        }
    }
    ui.messages.clear();
    // A missing file gives one message and leaves the board as well.
    EXPECT_FALSE(doc->OnOpenDocument(Path("gone.vtx")));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(board().GetElements().GetEntities(), objects);
    // Nothing was asked: the board was never about to close.
    EXPECT_TRUE(ui.Received<SaveQuestion>().empty());
}

TEST_F(BoardFileTest, ANewPhotoReplacesBoardAndPhotoOnlyWhenEveryStepSucceeds)
{
    const std::string good = SavePhoto("new.jpg", "JPG");
    const std::string broken = Path("broken.bmp");
    std::ofstream(broken) << "BM not a photograph";
    // The answers in order: the file prompt (its path, "" cancels), the DPI question
    // (-1 not asked, 0 cancels), the confirmation and the save question (-1 not asked,
    // 0 no / cancel, 1 yes), and the Save As prompt that a yes opens (-1 not asked).
    struct Case {
        const char* step;
        std::string path;
        int dpi, confirm, save, saveAs;
        bool opens;
    } cases[] = {
        {"prompt cancelled", "", -1, -1, -1, -1, false},
        {"file missing", Path("gone.bmp"), -1, -1, -1, -1, false},
        {"file not a photo", broken, -1, -1, -1, -1, false},
        {"DPI cancelled", good, 0, -1, -1, -1, false},
        {"DPI not confirmed", good, 500, 0, -1, -1, false},
        {"save question cancelled", good, 500, 1, 0, -1, false},
        {"save cancelled", good, 500, 1, 1, 0, false},
        {"board dropped", good, 500, 1, 2, -1, true},
    };
    // Each case adds a line and marks the board modified, on top of the board the previous case
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
        doc->SetModifiedFlag(true);
        // An empty path queues a refused prompt.
        ui.Expect<FilePrompt>(!c.path.empty(), [&c](FilePrompt& p) { p.path = c.path; });
        if (c.dpi >= 0)
            ui.Expect<DpiValues>(c.dpi > 0, [](DpiValues& v) { v.horizontal = v.vertical = 250; });
        if (c.confirm >= 0)
            ui.Expect<Question>(c.confirm == 1);
        if (c.save >= 0)
            ui.Expect<SaveQuestion>(c.save > 0, [&c](SaveQuestion& q) { q.save = c.save == 1; });
        if (c.saveAs >= 0)
            ui.Expect<FilePrompt>(false);
        EXPECT_EQ(doc->OnOpenBackgroundPhoto(), c.opens);
        EXPECT_TRUE(ui.AllAnswersUsed());
        EXPECT_EQ(board().HasEntities(), !c.opens);
        EXPECT_EQ(doc->IsModified(), !c.opens);
        // Only the last case replaces the photograph, at 250 DPI; every refused case keeps
        // photo.bmp at 500.
        EXPECT_EQ(doc->GetPhoto().GetPath(), c.opens ? good : Path("photo.bmp"));
        EXPECT_EQ(doc->GetPhoto().GetResolutionX(), c.opens ? 250u : 500u);
        // Both photographs are 40 pixels wide, so the width holds in every case.
        EXPECT_EQ(board().GetPhotoWidth(), 40);
        EXPECT_EQ(board().GetPhoto(), &doc->GetPhoto());
    }
}

TEST_F(BoardFileTest, OpeningTheFileTheSaveQuestionJustWroteShowsWhatWasSaved)
{
    // The file opened holds an arc; the board, with unsaved edits, two tracks. Yes at
    // "Save changes" writes the board to `saveTo` (the board's own file when empty).
    struct Case {
        const char* title;
        const char* boardPath; // the board's file before the open, "" for a new board
        const char* opened;
        const char* saveTo;
        std::vector<std::string> shown;
    } cases[] = {
        {"Save over the file opened", "own.vtx", "./own.vtx", "", {"CLine", "CLine"}},
        {"Save As the file opened", "", "picked.vtx", "picked.vtx", {"CLine", "CLine"}},
        {"Save As another file", "", "other.vtx", "elsewhere.vtx", {"CArc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case first writes the arc alone to `opened` and closes that board.
        board().AddEntity(new CArc(Position(50, 50), 25.0, 0.0, PI));
        ASSERT_TRUE(doc->DoSave(Path(c.opened)));
        ASSERT_TRUE(doc->OnCloseBoard());
        board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
        // A board with a file gets one line and is saved there before the second line is added.
        if (*c.boardPath) {
            ASSERT_TRUE(doc->DoSave(Path(c.boardPath)));
        }
        board().AddEntity(new CLine(Position(0, 5), Position(10, 5)));
        doc->SetModifiedFlag(true);

        ui.Expect<SaveQuestion>(true);
        // With saveTo empty, the save goes to the board's own file without a prompt.
        if (*c.saveTo)
            AnswerFile(Path(c.saveTo));
        // Case one reaches own.vtx as ./own.vtx and case two saves as the file being opened, so
        // the save lands there first and the open shows the two lines; case three saves elsewhere
        // and shows the arc.
        ASSERT_TRUE(doc->OnOpenDocument(Path(c.opened)));
        EXPECT_EQ(Classes(), c.shown);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetBoardPath(), Path(c.opened));
        ASSERT_TRUE(doc->OnCloseBoard());
    }
    EXPECT_TRUE(ui.AllAnswersUsed());
}

TEST_F(BoardFileTest, ImportAddsTheFileAndMarksTheBoardModified)
{
    board().AddEntity(new CArc(Position(50, 50), 25.0, 0.0, PI));
    board().AddEntity(new CTxtTag(Position(5, 5)));
    // A header value saved with the file, to see that import takes it over.
    board().m_headerReal2 = 4.25;
    const std::string path = Path("part.vtx");
    ASSERT_TRUE(doc->DoSave(path));
    ASSERT_TRUE(doc->OnCloseBoard());
    board().m_headerReal2 = 0.0;

    board().AddEntity(new CLine(Position(0, 0), Position(10, 0)));
    AnswerFile(path);
    ASSERT_TRUE(doc->OnImportVtx());
    EXPECT_EQ(ui.Received<FilePrompt>().back().title, "Import vtx file");
    // The line already on the board stays first, and the file's objects follow in their saved
    // order.
    EXPECT_EQ(Classes(), (std::vector<std::string>{"CLine", "CTxtTag", "CArc"}));
    EXPECT_TRUE(doc->IsModified());
    // Import gives the board no file, so it stays new.
    EXPECT_EQ(doc->GetBoardPath(), "");
    EXPECT_EQ(board().m_headerReal2, 4.25);
}

TEST_F(BoardFileTest, ImportKeepsTheBoardAndTheFileOnTheirPhotographPixels)
{
    auto* saved = new CLine(Position(4.4, 6.6), Position(40, -9));
    // The file is saved with origin (14, 8); the board that imports it has (-6, 30) and is zoomed
    // to 2.
    board().SetOrigin(Position(14, 8));
    board().AddEntity(saved);
    // Pixels at actual size, recorded before origin or zoom change.
    const Point savedAt = saved->GetStart().ToScreen();
    ASSERT_TRUE(doc->DoSave(Path("other.vtx")));
    ASSERT_TRUE(doc->OnCloseBoard());

    auto* open = new CLine(Position(-5.2, 2), Position(8, 8));
    board().SetOrigin(Position(-6, 30));
    board().AddEntity(open);
    const Point openAt = open->GetStart().ToScreen();
    ZoomTo(2.0);
    AnswerFile(Path("other.vtx"));
    ASSERT_TRUE(doc->OnImportVtx());
    // Compared back at zoom 1, where ToScreen gives the pixels recorded above.
    ZoomTo(1.0);
    EXPECT_EQ(open->GetStart().ToScreen(), openAt);
    const auto* imported = dynamic_cast<const CLine*>(board().GetElements().GetEntities().back());
    ASSERT_NE(imported, nullptr);
    // The imported line lands on the pixel it had when saved, though origin and zoom both differ.
    EXPECT_EQ(imported->GetStart().ToScreen(), savedAt);
}

TEST_F(BoardFileTest, ABoardOfAnOlderBuildOpensOnItsPhotograph)
{
    // Older builds kept the board's (0, 0) at the board frame's corner, 24980 x 24985
    // pixels of 2 mils left of and below this photograph's: a track drawn from the
    // photograph's corner, 10 pixels right and 5 up.
    CLine track(Position(49960, 49970), Position(49980, 49980));
    PutFile(Path("older.vtx"), Craft({&track}, 0, 50000));
    ASSERT_TRUE(doc->OnOpenDocument(Path("older.vtx")));
    ZoomTo(1.0);
    const auto* line = dynamic_cast<const CLine*>(board().GetElements().GetFirst());
    ASSERT_NE(line, nullptr);
    const Point corner = DrawnCorner();
    EXPECT_EQ(line->GetStart().ToScreen(), corner);
    // The track spans 20 and 10 board units, which at 2 mils per pixel are 10 and 5 pixels; screen
    // y grows downward, so up is minus 5.
    EXPECT_EQ(line->GetEnd().ToScreen(), (Point{corner.x + 10, corner.y - 5}));
}

TEST_F(BoardFileTest, TheZoomOfSavingAndOpeningDoesNotMoveTheBoard)
{
    // Set up at zoom 4, and the photograph's corner on the board recorded as the reference.
    ZoomTo(4.0);
    board().SetOrigin(Position(14, 8));
    board().AddEntity(new CLine(Position(3, 7), Position(40, -9)));
    const Position corner = PhotoCorner();
    // Saved at actual size for reference.
    ZoomTo(1.0);
    ASSERT_TRUE(doc->DoSave(Path("one.vtx")));
    const Bytes reference = FileBytes(Path("one.vtx"));

    for (double saveZoom : {4.0, 0.25, 16.0}) {
        for (double openZoom : {0.5, 2.0, 1.0 / 64.0}) {
            SCOPED_TRACE(std::to_string(saveZoom) + " " + std::to_string(openZoom));
            ZoomTo(saveZoom);
            ASSERT_TRUE(doc->DoSave(Path("zoomed.vtx")));
            // Whatever the zoom at save time, the bytes equal those saved at actual size.
            EXPECT_EQ(FileBytes(Path("zoomed.vtx")), reference);
            // Saving leaves the zoom as it was.
            EXPECT_EQ(doc->GetPhoto().GetZoomFactor(), saveZoom);

            ASSERT_TRUE(doc->OnCloseBoard());
            board().SetOrigin(Position(-6, 30)); // moved meanwhile
            ZoomTo(openZoom);
            // Opened at a zoom and origin different from those at save time.
            ASSERT_TRUE(doc->OnOpenDocument(Path("zoomed.vtx")));
            // The board sits on the photograph where it was.
            const Position shift = PhotoCorner() - corner;
            EXPECT_NEAR(shift.x, 0.0, 1e-9);
            EXPECT_NEAR(shift.y, 0.0, 1e-9);
        }
    }
}

TEST_F(BoardFileTest, ExportWritesTheBoardFromThePhotographsCorner)
{
    const std::string path = Path("board.pcb");
    // Nothing on the board: no prompt.
    EXPECT_FALSE(doc->OnExportPcb());
    EXPECT_TRUE(ui.Received<FilePrompt>().empty());

    ZoomTo(2.0);
    board().SetOrigin(Position(9, 13));
    const Position corner = PhotoCorner();
    // A track from the photograph's corner, 100 across and 0.25 up.
    board().AddEntity(new CLine(corner, corner + Position(100, 0.25)));
    const Position placed = board().GetElements().GetFirst()->GetPosition();
    doc->SetModifiedFlag(false);
    const auto notices = zoomView.notices.size();
    AnswerFile(path);
    ASSERT_TRUE(doc->OnExportPcb());
    const FilePrompt& prompt = ui.Received<FilePrompt>().back();
    EXPECT_EQ(prompt.title, "Export Pcb file");
    EXPECT_EQ(prompt.defaultExtension, "pcb");
    EXPECT_EQ(prompt.filters[0].first, "Protel 2.8 Pcb files(*.pcb)");
    const Bytes file = FileBytes(path);
    // The track is written from the photograph's corner with lengths scaled by 1000: its end, 100
    // and 0.25 away, becomes 100000 and 250.
    EXPECT_NE(std::string(file.begin(), file.end()).find("FT\r\n0 0 0 0 100000 250 "),
              std::string::npos);
    // The board stays where it is and is not modified.
    EXPECT_EQ(board().GetElements().GetFirst()->GetPosition(), placed);
    // Export sends no notice to the view.
    EXPECT_EQ(zoomView.notices.size(), notices);
    EXPECT_FALSE(doc->IsModified());

    // A file that cannot be written is reported.
    std::filesystem::create_directory(Path("dir.pcb"));
    AnswerFile(Path("dir.pcb"));
    // A directory at the chosen path cannot be written, and one message says so.
    EXPECT_FALSE(doc->OnExportPcb());
    EXPECT_EQ(ui.messages.size(), 1u);
}

} // namespace
