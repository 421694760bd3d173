// The form library's shared rules and its headless backend.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "forms/headless.h"

namespace {

// Each test builds real form and control objects, drives them either through the program's own
// setters or through forms_headless calls that stand in for the user, and compares the resulting
// state and handler logs. The headless backend keeps state shared by the whole process, such as
// the virtual clock, the screen size and work areas, the clipboard and the dialog script, so it is
// reset on both sides of a test. Tests rely on that: one expects its first tick at 100, another an
// empty clipboard. Controls are locals of the test body, so they are gone before the closing reset
// runs.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { forms_headless::Reset(); }
  void TearDown() override { forms_headless::Reset(); }
};

TEST_F(FormsTest, CheckBoxClickRunsOnEveryStateChangeByProgramOrUser) {
  TForm form;
  TCheckBox a(&form), b(&form);
  std::vector<std::string> log;
  // The exclusive pair: checking one unchecks the other, through handlers.
  a.OnClick = [&](TCheckBox& box) {
    // The entry is logged before the other box is touched, so an outer change stands before the
    // nested one it causes: "b1" comes before "a0".
    log.push_back(std::string("a") + (box.Checked() ? "1" : "0"));
    // The mutual calls end because a handler only acts when its box became checked, and setting a
    // box to the state it already has runs no handler.
    if (box.Checked()) b.SetChecked(false);
  };
  b.OnClick = [&](TCheckBox& box) {
    log.push_back(std::string("b") + (box.Checked() ? "1" : "0"));
    if (box.Checked()) a.SetChecked(false);
  };
  a.SetChecked(true);
  a.SetChecked(true);  // no change, no click
  b.SetChecked(true);
  forms_headless::UserClick(a);
  // The first call gives "a1"; checking b gives "b1" and, nested, "a0"; the click gives "a1" and,
  // nested, "b0". The parentheses around the vector keep the commas in its braces from splitting
  // the macro's arguments.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a0", "a1", "b0"}));
  EXPECT_TRUE(a.Checked());
  EXPECT_FALSE(b.Checked());

  // b is unchecked here, so a click that got through would show as a checked box.
  b.SetEnabled(false);
  forms_headless::UserClick(b);  // a disabled box ignores the user
  EXPECT_FALSE(b.Checked());
}

TEST_F(FormsTest, RadioButtonsOfOneParentFormOneGroup) {
  TForm form;
  TRadioButton r1(&form), r2(&form), r3(&form);
  TGroupBox group(&form);
  TRadioButton other(&group);
  int clicks = 0;
  r2.OnClick = [&](TRadioButton&) { ++clicks; };
  // Checked before the others, so that a group wrongly spanning both parents would clear it when
  // r1 or r2 is checked.
  other.SetChecked(true);
  r1.SetChecked(true);
  forms_headless::UserClick(r2);
  EXPECT_FALSE(r1.Checked());
  EXPECT_TRUE(r2.Checked());
  EXPECT_FALSE(r3.Checked());
  EXPECT_TRUE(other.Checked());  // another parent, another group
  // Only r2's own change counts: checking r1 earlier left r2 unchecked as it was, and so ran
  // nothing on it.
  EXPECT_EQ(clicks, 1);
  forms_headless::UserClick(r2);  // already checked: nothing changes
  EXPECT_EQ(clicks, 1);
  r2.SetChecked(false);  // unchecking leaves the group with none
  EXPECT_FALSE(r1.Checked() || r2.Checked() || r3.Checked());
}

TEST_F(FormsTest, ComboBoxSelectionAndSharedChangeHandlerByName) {
  TForm form;
  TComboBox z1(&form), z12(&form);
  z1.Name = "ComboBoxZ1";
  z12.Name = "ComboBoxZ12";
  std::vector<std::string> seen;
  // One lambda is copied into both boxes; the box passed in is what tells the callers apart, and
  // the captured log is shared by reference.
  auto handler = [&](TComboBox& box) {
    seen.push_back(box.Name + "=" + std::to_string(box.ItemIndex()));
  };
  z1.OnChange = handler;
  z12.OnChange = handler;
  for (TComboBox* box : {&z1, &z12}) {
    box->AddItem("\x8f\xe3");  // "上"
    box->AddItem("\x92\x86");  // "中"
  }
  z1.SetItemIndex(1);  // by the program: no change event
  EXPECT_EQ(z1.ItemIndex(), 1);
  EXPECT_EQ(z1.Text(), "\x92\x86");
  // With two items the valid indexes are 0 and 1; anything else becomes -1, and the text empties
  // with it.
  z1.SetItemIndex(5);  // not an item: no selection
  EXPECT_EQ(z1.ItemIndex(), -1);
  EXPECT_EQ(z1.Text(), "");
  forms_headless::UserSelect(z12, 0);
  forms_headless::UserSelect(z1, 1);
  // The entries come from the two user selections alone, in the order they were made; the two
  // SetItemIndex calls on z1 left no trace.
  EXPECT_EQ(seen, (std::vector<std::string>{"ComboBoxZ12=0", "ComboBoxZ1=1"}));
  // z1 still has item 1 selected, so clearing must drop the selection along with the items.
  z1.ClearItems();
  EXPECT_EQ(z1.ItemCount(), 0);
  EXPECT_EQ(z1.ItemIndex(), -1);
  z12.SetEnabled(false);
  forms_headless::UserSelect(z12, 1);
  // The index is still 0 from the earlier user selection, not the refused 1.
  EXPECT_EQ(z12.ItemIndex(), 0);
}

TEST_F(FormsTest, EditTypingHonoursReadOnlyAndCountsDoubleByteCharactersOnce) {
  TForm form;
  TEdit edit(&form);
  int changes = 0;
  edit.OnChange = [&](TEdit&) { ++changes; };
  edit.SetMaxLength(3);
  // "山田太郎" is four characters in eight bytes: three of them fit.
  forms_headless::UserType(edit, "\x8e\x52\x93\x63\x91\xbe\x98\x59");
  EXPECT_EQ(edit.Text(), "\x8e\x52\x93\x63\x91\xbe");
  // The literal is split because a hex escape takes every hex digit that follows: "\x52bc" would
  // read b and c as part of the number. The input is four characters in five bytes, and the first
  // three take four bytes. The typed text replaces the old one rather than adding to it.
  forms_headless::UserType(edit,
                           "a\x8e\x52"
                           "bc");
  EXPECT_EQ(edit.Text(),
            "a\x8e\x52"
            "b");
  // One change for each UserType call, however many characters it brings.
  EXPECT_EQ(changes, 2);
  edit.SetText("12345");  // the program is not limited, and OnChange runs
  EXPECT_EQ(edit.Text(), "12345");
  EXPECT_EQ(changes, 3);
  edit.SetReadOnly(true);
  forms_headless::UserType(edit, "x");
  EXPECT_EQ(edit.Text(), "12345");
  EXPECT_EQ(changes, 3);
}

TEST_F(FormsTest, MemoLinesAndText) {
  TForm form;
  TMemo memo(&form);
  memo.SetText("Memo1");
  // Text without a line break is one line, whereas a cleared memo has none at all.
  EXPECT_EQ(memo.Lines()->Count(), 1);
  memo.Lines()->Clear();
  EXPECT_EQ(memo.Lines()->Count(), 0);
  memo.Lines()->Add("\x81\x40");  // "　"
  memo.Lines()->Add("");
  memo.Lines()->Add("c");
  EXPECT_EQ(memo.Lines()->Count(), 3);
  EXPECT_EQ((*memo.Lines())[0], "\x81\x40");
  EXPECT_EQ((*memo.Lines())[1], "");
  // Lines are joined with CR LF and nothing follows the last one; the empty middle line shows as
  // two breaks in a row.
  EXPECT_EQ(memo.Text(), "\x81\x40\r\n\r\nc");
  // Splitting accepts both CR LF and a lone LF, though joining writes only CR LF.
  memo.SetText("x\r\ny\nz");
  EXPECT_EQ(memo.Lines()->ToVector(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(FormsTest, PaintBoxKeepsTheLastPictureItWasGivenAndTakesNoFocus) {
  TForm form;
  TButton before(&form);
  TPaintBox box(&form);
  TButton after(&form);
  box.SetBounds(10, 20, 200, 100);
  EXPECT_EQ(box.Kind(), TControlKind::kPaintBox);
  EXPECT_EQ(box.Color(), clWindow);
  EXPECT_FALSE(box.TabStop());
  EXPECT_TRUE(box.Shapes().empty());
  // The low byte of a colour is red, so 0x0000FF is pure red. Points count from the box's own
  // corner: {199, 99} is the last pixel of a 200 by 100 box, wherever the box lies on the form.
  const TShape line = LinesShape(0x0000FF, {{0, 0}, {199, 99}});
  const TShape circle = EllipseShape(clBlack, {50, 50}, 20, 20);
  const TShape label = TextShape(clBlack, {4, 80}, "\x95\x9d 600");
  box.SetShapes({line, circle, label});
  // A hard assertion, because the next lines index the list and must not run past its end.
  ASSERT_EQ(box.Shapes().size(), 3u);
  EXPECT_EQ(box.Shapes()[0], line);
  EXPECT_EQ(box.Shapes()[1].sweep_deg, 360.0);  // a whole ellipse unless told
  EXPECT_EQ(box.Shapes()[2].text, "\x95\x9d 600");
  // SetShapes replaces the whole picture; nothing is added to the earlier three shapes.
  box.SetShapes({circle});
  EXPECT_EQ(box.Shapes(), std::vector<TShape>{circle});
}

TEST_F(FormsTest, TabOrderFollowsCreationUnlessSet) {
  TForm form;
  TEdit e1(&form);
  TButton b1(&form);
  TGroupBox group(&form);
  TCheckBox c1(&group), c2(&group);
  TMemo memo(&form);
  EXPECT_EQ(form.Controls(), (std::vector<TControl*>{&e1, &b1, &group, &memo}));
  // Each parent numbers its own children from 0, so the boxes in the group do not appear in the
  // form's list.
  EXPECT_EQ(group.Controls(), (std::vector<TControl*>{&c1, &c2}));
  // Moving the memo from 3 to 1 shifts those between: b1 goes from 1 to 2 and the group from 2 to
  // 3, leaving no gap or duplicate.
  memo.SetTabOrder(1);
  EXPECT_EQ(form.Controls(), (std::vector<TControl*>{&e1, &memo, &b1, &group}));
  EXPECT_EQ(b1.TabOrder(), 2);
  c2.SetTabOrder(0);
  EXPECT_EQ(c1.TabOrder(), 1);
  EXPECT_TRUE(e1.TabStop());
  EXPECT_FALSE(group.TabStop());
  // Being a tab stop is separate from having a place in the order.
  memo.SetTabStop(false);
  EXPECT_FALSE(memo.TabStop());
}

TEST_F(FormsTest, AlignedPanelAndClientMemoFollowTheFormSize) {
  TForm form;
  TMemo memo(&form);
  TPanel panel(&form);
  TButton button(&panel);
  TButton over(&form);
  over.SetBounds(232, 0, 59, 25);
  // The memo is created and aligned before the panel, yet it must end up with only what the panel
  // leaves: client alignment is worked out after the edges, whatever the creation order.
  memo.SetAlign(TAlign::alClient);
  // Bottom alignment takes over the panel's left, top and width but keeps its height, so 27 is the
  // number that carries into the layout below.
  panel.SetHeight(27);
  panel.SetAlign(TAlign::alBottom);
  button.SetBounds(0, 0, 57, 25);
  // The size changes after the alignments are set, so the form has to lay its children out again
  // on every resize.
  form.SetBounds(0, 0, 327, 115);
  const int cw = 327 - forms_headless::kFrameWidth, ch = 115 - forms_headless::kFrameHeight;
  EXPECT_EQ(form.ClientWidth(), cw);
  EXPECT_EQ(form.ClientHeight(), ch);
  EXPECT_EQ((std::vector<int>{panel.Left(), panel.Top(), panel.Width(), panel.Height()}),
            (std::vector<int>{0, ch - 27, cw, 27}));
  EXPECT_EQ((std::vector<int>{memo.Left(), memo.Top(), memo.Width(), memo.Height()}),
            (std::vector<int>{0, 0, cw, ch - 27}));
  EXPECT_EQ(over.Left(), 232);  // unaligned controls keep their place
  // The client size excludes the frame, so the outer width grows by kFrameWidth; the memo then
  // gets 354 - 27 = 327 rows.
  form.SetClientSize(857, 354);
  EXPECT_EQ(form.Width(), 857 + forms_headless::kFrameWidth);
  EXPECT_EQ(memo.Height(), 354 - 27);
}

TEST_F(FormsTest, FontsFollowTheParentUntilSet) {
  TForm form;
  TGroupBox group(&form);
  TLabel label(&group);
  TFont gothic{"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 13, SHIFTJIS_CHARSET_, clBlack};
  // Set after the children exist: the label takes it through the group, which has no font of its
  // own either.
  form.SetFont(gothic);
  EXPECT_EQ(label.Font().Name, gothic.Name);
  EXPECT_EQ(label.Font().Charset, SHIFTJIS_CHARSET_);
  TFont small = gothic;
  small.Height = 12;
  // From here the label has its own font, and the change does not travel up to the group.
  label.SetFont(small);
  EXPECT_EQ(label.Font().Height, 12);
  EXPECT_EQ(group.Font().Height, 13);
}

TEST_F(FormsTest, OnShowRunsBeforeTheFormShowsAndCloseThereKeepsItHidden) {
  TForm form;
  // Starts as true so that the test also fails if OnShow never runs.
  bool visible_in_show = true;
  int closes = 0;
  form.OnShow = [&](TForm& f) {
    visible_in_show = f.Visible();
    f.Minimize();
    f.Close();
  };
  form.OnClose = [&](TForm&) { ++closes; };
  // No main form is named here, so Run takes the existing form. Closing it inside OnShow must also
  // end the run, or this call would not return.
  Application->Run();
  EXPECT_FALSE(visible_in_show);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.Minimized());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Application->Terminated());
  // Closing a form that is already closed runs no second OnClose.
  form.Close();
  EXPECT_EQ(closes, 1);
}

// A form shown over another: the owner takes no user input while it shows,
// and every way the modal form goes (its own close, the system menu, a
// handler that closes it while it shows, its end) gives the owner back.
TEST_F(FormsTest, FormShownOverAnotherKeepsTheOwnerFromInputUntilItCloses) {
  TForm owner;
  TButton owner_button{&owner};
  TEdit owner_edit{&owner};
  TComboBox owner_list{&owner};
  owner_list.AddItem("a");
  // Without a default button the Enter sent to the owner below would do nothing even if the owner
  // were enabled, and the check would prove nothing.
  owner_button.SetDefault(true);
  int owner_clicks = 0;
  owner_button.OnClick = [&](TButton&) { ++owner_clicks; };
  owner.Show();

  const std::vector<std::function<void(TForm&)>> ways_to_close = {
      [](TForm& f) { f.Close(); },
      [](TForm& f) { forms_headless::UserClose(f); },
  };
  for (std::size_t way = 0; way < ways_to_close.size(); ++way) {
    // Adds the index of the way to close to any failure message in this pass.
    SCOPED_TRACE(way);
    TForm modal;
    TButton modal_button{&modal};
    int modal_clicks = 0;
    modal_button.OnClick = [&](TButton&) { ++modal_clicks; };
    int closes = 0;
    modal.OnClose = [&](TForm&) { ++closes; };
    modal.ShowOver(owner);
    EXPECT_TRUE(modal.Showing());
    EXPECT_EQ(modal.ModalOwner(), &owner);
    EXPECT_FALSE(owner.Enabled());
    forms_headless::UserClick(owner_button);
    forms_headless::UserPressEnter(owner);
    forms_headless::UserType(owner_edit, "x");
    forms_headless::UserSelect(owner_list, 0);
    // Even the owner's own system menu is shut off, so the owner must still be showing afterwards.
    forms_headless::UserClose(owner);
    EXPECT_EQ(owner_clicks, 0);
    EXPECT_EQ(owner_edit.Text(), "");
    EXPECT_EQ(owner_list.ItemIndex(), -1);
    EXPECT_TRUE(owner.Showing());
    forms_headless::UserClick(modal_button);
    EXPECT_EQ(modal_clicks, 1);

    ways_to_close[way](modal);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(modal.Showing());
    EXPECT_EQ(modal.ModalOwner(), nullptr);
    EXPECT_TRUE(owner.Enabled());
    forms_headless::UserClick(owner_button);
    EXPECT_EQ(owner_clicks, 1);
    // The owner outlives the passes of this loop, and the next one expects no clicks at its start.
    owner_clicks = 0;
  }

  {
    TForm closed_in_show;
    closed_in_show.OnShow = [](TForm& f) { f.Close(); };
    closed_in_show.ShowOver(owner);
    EXPECT_FALSE(closed_in_show.Showing());
    EXPECT_TRUE(owner.Enabled());
  }
  {
    TForm gone_while_showing;
    // The form is never closed; leaving the block destroys it while it shows, and its destructor
    // has to enable the owner again.
    gone_while_showing.ShowOver(owner);
    EXPECT_FALSE(owner.Enabled());
  }
  EXPECT_TRUE(owner.Enabled());
  owner.Close();
}

TEST_F(FormsTest, RunWithNothingLeftToDoClosesTheMainFormOnce) {
  TForm form;
  int closes = 0;
  form.OnClose = [&](TForm&) { ++closes; };
  std::vector<int> order;
  forms_headless::Post([&] { order.push_back(1); });
  forms_headless::Post([&] {
    order.push_back(2);
    // Work posted by running work joins the queue, and the loop takes it before it decides that
    // nothing is left and closes the form.
    forms_headless::Post([&] { order.push_back(3); });
  });
  Application->Run();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form.Showing());
}

TEST_F(FormsTest, TimerRunsOnTheVirtualClockOnceTheLoopRuns) {
  // The pattern of a window that converts once, 100 ms after it shows.
  TForm form;
  TTimer timer(&form);
  std::vector<std::uint64_t> fired;
  // The timer starts at virtual time 0, when the form shows, so its ticks fall at exactly 100, 200
  // and 300 with no real waiting.
  form.OnShow = [&](TForm&) {
    timer.SetInterval(100);
    timer.SetEnabled(true);
  };
  timer.OnTimer = [&](TTimer& t) {
    fired.push_back(forms_headless::Now());
    // Stopping the timer and closing the main form on the third tick is what ends Run.
    if (fired.size() == 3) {
      t.SetEnabled(false);
      form.Close();
    }
  };
  Application->Run();
  EXPECT_EQ(fired, (std::vector<std::uint64_t>{100, 200, 300}));

  // Outside the loop the clock moves only when a test advances it.
  forms_headless::Reset();
  TTimer idle(nullptr);
  int ticks = 0;
  idle.OnTimer = [&](TTimer&) { ++ticks; };
  idle.SetInterval(50);
  idle.SetEnabled(true);
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 0);
  // With an interval of 50 the ticks due by 120 are those at 50 and 100; the next would come at
  // 150.
  forms_headless::AdvanceTime(120);
  EXPECT_EQ(ticks, 2);
  idle.SetInterval(0);  // an interval of 0 never fires
  forms_headless::AdvanceTime(1000);
  EXPECT_EQ(ticks, 2);
}

TEST_F(FormsTest, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
  TForm form;
  TPanel panel(&form);
  // The buttons sit in a panel, so the form must look for them below its direct children.
  TButton ok(&panel), cancel(&panel);
  ok.SetDefault(true);
  cancel.SetCancel(true);
  std::string log;
  ok.OnClick = [&](TButton&) { log += "ok;"; };
  cancel.OnClick = [&](TButton&) { log += "cancel;"; };
  forms_headless::UserPressEnter(form);
  forms_headless::UserPressEscape(form);
  ok.SetEnabled(false);
  forms_headless::UserPressEnter(form);
  EXPECT_EQ(log, "ok;cancel;");
}

TEST_F(FormsTest, ApplicationArgumentsAndScreen) {
  // The arguments are given without the program's name, which becomes ParamStr(0) and is not
  // counted. The second holds a space and stays one argument.
  Application->Initialize(std::string("C:\\tool\\k318.exe"), {"1", "\x8e\x52 \x93\x63"});
  EXPECT_EQ(Application->ParamCount(), 2);
  EXPECT_EQ(Application->ParamStr(0), "C:\\tool\\k318.exe");
  EXPECT_EQ(Application->ExeName(), "C:\\tool\\k318.exe");
  EXPECT_EQ(Application->ParamStr(2), "\x8e\x52 \x93\x63");
  EXPECT_EQ(Application->ParamStr(3), "");
  EXPECT_EQ(Application->ParamStr(-1), "");
  forms_headless::SetScreenSize(1280, 1024);
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->Height(), 1024);
}

// A plain TEST, since the function works on its arguments alone and needs no backend.
TEST(MoveInside, MovesWithoutResizingAndKeepsTheTopLeftOfALargeRect) {
  const TRect area{0, 0, 1000, 700};
  struct Case {
    TRect rect, moved;
  };
  // Each row is the input and the expected result. In the second, the right edge is 50 past 1000,
  // so both sides move 50 left and the width stays 100. In the last, 1200 by 900 cannot fit in
  // 1000 by 700, so the top left corner goes to 0, 0 and the rest hangs over.
  const Case cases[] = {
      {{10, 20, 110, 70}, {10, 20, 110, 70}},          // inside: stays
      {{950, 20, 1050, 70}, {900, 20, 1000, 70}},      // right edge out
      {{-40, 680, 60, 730}, {0, 650, 100, 700}},       // left and bottom out
      {{5000, -900, 5100, -850}, {900, 0, 1000, 50}},  // far away
      {{300, 300, 1500, 1200}, {0, 0, 1200, 900}},     // larger than the area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveInside(c.rect, area), c.moved) << c.rect.left << "," << c.rect.top;
  }
}

// The simulated monitors answer as MonitorFromRect(MONITOR_DEFAULTTONEAREST)
// does: the one the rectangle overlaps most, else the closest.
TEST_F(FormsTest, WorkAreaNearPicksTheMonitorOfMostOverlapOrTheClosest) {
  // Until work areas are set there is one of 1024 by 768, and even a rectangle far outside it gets
  // that one.
  EXPECT_EQ(Screen->WorkAreaNear({5000, 5000, 5100, 5100}), (TRect{0, 0, 1024, 768}));
  const TRect main{0, 0, 1920, 1040};
  // A monitor left of the main one has negative coordinates, and it need not share the main one's
  // top edge.
  const TRect left{-1280, 200, 0, 1224};
  forms_headless::SetWorkAreas({main, left});
  // From -100 to 50, 100 columns lie on the left monitor and 50 on the main; the next rectangle
  // turns those numbers round.
  EXPECT_EQ(Screen->WorkAreaNear({-100, 300, 50, 400}), left);      // more on the left
  EXPECT_EQ(Screen->WorkAreaNear({-50, 300, 100, 400}), main);      // more on the main
  // The gap to the left monitor is 1280 to 1900, that is 620, against 1900 to the main one.
  EXPECT_EQ(Screen->WorkAreaNear({-2000, 900, -1900, 950}), left);  // off both, left closer
  EXPECT_EQ(Screen->WorkAreaNear({2500, 100, 2600, 200}), main);    // off both, main closer
}

TEST_F(FormsTest, OpenDialogAnswersFromTheScriptAndRecordsItsSetUp) {
  TForm form;
  TOpenDialog dialog(&form);
  dialog.Filter = "JWS Files (*.jws)|*.jws";
  dialog.DefaultExt = "jws";
  dialog.InitialDir = "C:\\jw\\";
  dialog.FileName = "old.jws";
  dialog.Options = ofHideReadOnly | ofFileMustExist;
  // Answers are used up in the order queued, one for each Execute; nullopt stands for the user's
  // cancel.
  forms_headless::QueueOpenDialogAnswer("C:\\jw\\FIG.JWS");
  forms_headless::QueueOpenDialogAnswer(std::nullopt);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "C:\\jw\\FIG.JWS");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "C:\\jw\\FIG.JWS");  // a cancel changes nothing
  EXPECT_FALSE(dialog.Execute());                 // no answer left: cancel
  const auto requests = forms_headless::OpenDialogRequests();
  // All three calls are recorded, the cancelled ones too.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].filter, "JWS Files (*.jws)|*.jws");
  EXPECT_EQ(requests[0].default_ext, "jws");
  EXPECT_EQ(requests[0].initial_dir, std::filesystem::path("C:\\jw\\"));
  // A request holds the dialog's fields as they were when Execute began, so the later answer does
  // not show here; it shows as the starting name of the second request.
  EXPECT_EQ(requests[0].file_name, "old.jws");
  EXPECT_EQ(requests[0].options, ofHideReadOnly | ofFileMustExist);
  EXPECT_EQ(requests[1].file_name, "C:\\jw\\FIG.JWS");
}

TEST_F(FormsTest, ClipboardNestsOpensAndKeepsBlocksWhileOpen) {
  TClipboard& clip = *Clipboard();
  const unsigned jw = clip.RegisterFormat("Jw_win");
  EXPECT_NE(jw, 0u);
  EXPECT_EQ(clip.RegisterFormat("Jw_win"), jw);
  const unsigned other = clip.RegisterFormat("DataObject");
  EXPECT_NE(other, jw);
  // 0 is no valid format number, so it can report a failed registration.
  EXPECT_EQ(clip.RegisterFormat(""), 0u);
  EXPECT_EQ(clip.FormatCount(), 0);

  clip.Open();
  // The length is given because the block contains a zero byte, at which a plain C string would
  // end.
  clip.SetAsBytes(jw, std::string("\x01\x00\x02", 3));
  clip.SetAsBytes(other, "x");  // same outermost open: the first stays
  clip.Close();
  EXPECT_EQ(clip.FormatCount(), 2);
  EXPECT_TRUE(clip.HasFormat(jw));

  clip.Open();
  clip.Open();
  EXPECT_EQ(clip.OpenCount(), 2);
  // The block is fetched under the inner open. Closing that one leaves the outer open in force,
  // and the handle stays good until the outermost close. Opening alone empties nothing: the block
  // written earlier is still there.
  const TClipboardHandle handle = clip.GetAsHandle(jw);
  clip.Close();
  EXPECT_EQ(clip.OpenCount(), 1);
  ASSERT_NE(handle, 0u);
  ASSERT_EQ(ClipboardBlockSize(handle), 3u);
  const unsigned char* bytes = LockClipboardBlock(handle);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), std::string("\x01\x00\x02", 3));
  UnlockClipboardBlock(handle);
  EXPECT_EQ(clip.GetAsHandle(clip.RegisterFormat("Ole Private Data")), 0u);
  clip.Close();
  clip.Close();  // an extra close is harmless
  EXPECT_EQ(clip.OpenCount(), 0);

  // Called without Open, SetAsBytes opens and closes the clipboard itself.
  clip.SetAsBytes(other, "y");  // a new outermost open empties it first
  EXPECT_EQ(clip.FormatCount(), 1);
  EXPECT_FALSE(clip.HasFormat(jw));
  EXPECT_EQ(ClipboardBlockSize(0), 0u);
}

TEST_F(FormsTest, ClipboardHeldByAnotherProgramRaises) {
  forms_headless::SetClipboardBusy(true);
  EXPECT_THROW(Clipboard()->Open(), EClipboardError);
  // A failed open must not be counted, or later opens would pass for nested ones.
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
  EXPECT_THROW(Clipboard()->GetAsHandle(Clipboard()->RegisterFormat("Jw_win")), EClipboardError);
  EXPECT_THROW(Clipboard()->SetAsBytes(1, "x"), EClipboardError);
  forms_headless::SetClipboardBusy(false);
  EXPECT_NO_THROW(Clipboard()->SetAsBytes(1, "x"));
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
}

TEST_F(FormsTest, ProcessThatCannotStartReturnsAtOnce) {
  ProcessCommand command;
  command.command_line = "\"/nonexistent/m4k\" /1";
  // The headless backend starts the program from argv; command_line is the form the Win32 backend
  // uses.
  command.argv = {"/nonexistent/m4k", "/1"};
  EXPECT_FALSE(RunProcessAndWait(command).started);
  // A command with nothing filled in is reported as not started rather than raised as an error.
  EXPECT_FALSE(RunProcessAndWait(ProcessCommand{}).started);
}

TEST_F(FormsTest, ProcessArgumentsAreNeverInterpretedByAShell) {
  // "$(...)", quotes and ";" reach the program untouched, and the exit code
  // comes back; our own events keep running during the wait.
  bool ran = false;
  forms_headless::Post([&] { ran = true; });
  ProcessCommand command;
  // With sh -c the argument after the script becomes $0. The script exits with 7 only if $0
  // arrived exactly as written; any change to it makes the test command fail and gives another
  // code.
  command.argv = {"/bin/sh", "-c", "test \"$0\" = 'a \"b\"; $(x)' && exit 7", "a \"b\"; $(x)"};
  const ProcessResult result = RunProcessAndWait(command);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 7);
  // Application->Run is never called here, so only the wait itself can have run the posted work.
  EXPECT_TRUE(ran);
}

// A program that overruns the wait's time limit is ended: the wait returns
// soon after the limit, not when the program would have finished.
TEST_F(FormsTest, ProcessPastItsTimeLimitIsEnded) {
  ProcessCommand command;
  command.argv = {"/bin/sleep", "30"};
  command.time_limit_ms = 300;
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult result = RunProcessAndWait(command);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.timed_out);
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  // The bound lies well below the 30 seconds of the sleep, which proves the program was cut short,
  // yet leaves room for a slow machine.
  EXPECT_LT(waited, std::chrono::seconds(10));

  command.argv = {"/bin/sh", "-c", "exit 3"};
  // The same command object is used again, so the short limit must be replaced; a program that
  // ends in time keeps its own exit code.
  command.time_limit_ms = 10000;
  const ProcessResult quick = RunProcessAndWait(command);
  EXPECT_FALSE(quick.timed_out);
  EXPECT_EQ(quick.exit_code, 3);
}

}  // namespace

// The wheel and a drag reach a paint box's handlers with the pointer's
// place and move; a disabled box, like a disabled control, takes neither.
TEST_F(FormsTest, PaintBoxTakesTheWheelAndADrag) {
  TForm form;
  TPaintBox box(&form);
  box.SetBounds(0, 0, 200, 100);
  std::vector<std::pair<int, TPoint>> wheels;
  std::vector<TPoint> drags;
  box.OnMouseWheel = [&](TPaintBox&, int notches, TPoint at) { wheels.push_back({notches, at}); };
  box.OnMouseDrag = [&](TPaintBox&, TPoint moved) { drags.push_back(moved); };
  forms_headless::UserWheel(box, -2, {30, 40});
  // The handler gets the move, not the end point: 25 - 10 = 15 across and 4 - 10 = -6 down, so
  // upward is negative.
  forms_headless::UserDrag(box, {10, 10}, {25, 4});
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].first, -2);
  EXPECT_EQ(wheels[0].second, (TPoint{30, 40}));
  EXPECT_EQ(drags, std::vector<TPoint>{(TPoint{15, -6})});
  // The counts below stay at 1 from the first wheel turn and drag.
  box.SetEnabled(false);
  forms_headless::UserWheel(box, 1, {0, 0});
  forms_headless::UserDrag(box, {0, 0}, {5, 5});
  EXPECT_EQ(wheels.size(), 1u);
  EXPECT_EQ(drags.size(), 1u);
}
