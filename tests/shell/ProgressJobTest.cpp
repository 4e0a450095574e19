/*
 * Tests the progress mode of pnlMessageBox. Each job runs away from the GUI thread and reports
 * through a ProgressJobContext. The job ends the dialog with a gauge of range 1 and value 1, the
 * end text, and accepted taken from the job's result. The fixture replaces the LogsContacte screen
 * with MailScreen, whose mail member each test swaps to script the mail job. It also clears the
 * shared machineState download selection before and after each test, and it sets the controller
 * reply timeout for the test's length only. Download tests connect the shared controllerLink to a
 * ControllerDouble that serves one day log. RunProgressJob runs a caller's own work in the same
 * kind of dialog.
 */
#include <atomic>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "platform/Folders.h"
#include "suite/controls/QZGauge.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/shell/LogMailer.h"
#include "tests/fakes/ControllerDouble.h"
#include "tests/shell/MessageBoxFixture.h"

using namespace std::chrono_literals;

namespace {

// Screen 9 as the contact screen plays it for the mail job: it runs what the test gives it.
class MailScreen : public ScreenPanel, public LogMailer {
 public:
  explicit MailScreen(Plantilla* main) : ScreenPanel(main) {}
  // The mail job reaches this override. The default mail function succeeds at once, so tests that
  // do not set mail see a successful job.
  bool SendLogsByMail(ProgressJobContext& job) override { return mail(job); }
  std::function<bool(ProgressJobContext&)> mail = [](ProgressJobContext&) { return true; };
};

class ProgressJobTest : public MessageBoxFixture {
 protected:
  void SetUp() override {
    MessageBoxFixture::SetUp();
    resetDownload();
    overrideSetting(settings::controllerReplyTimeout, "2000");
  }
  void TearDown() override {
    // The link goes before the double it talks to, and the day selection is cleared, so the next
    // test starts with no connection and no day chosen.
    controllerLink.reset();
    controller.reset();
    resetDownload();
    forgetSetting(settings::controllerReplyTimeout);
    MessageBoxFixture::TearDown();
  }

  // This runs from the base SetUp while the Plantilla is built; the fixture object is already
  // complete by then, so this override is the one called. Only LogsContacte gets the MailScreen,
  // and the pointer is kept so that tests can set its mail function.
  ScreenPanel* makeScreen(Plantilla* main, ScreenId id) override {
    if (id != ScreenId::LogsContacte) return MessageBoxFixture::makeScreen(main, id);
    mailScreen = new MailScreen(main);
    return mailScreen;
  }

  static void resetDownload() {
    // With no day chosen, the download job has nothing to fetch; the progress-mode tests expect
    // such a job to end accepted.
    machineState.LogDaySelection.fill(0);
    machineState.AvailableLogDays.reset();
  }

  /// A controller double holding the day log, the link to it, the day chosen and the logs
  /// folder set.
  void connectWithDayLog(const std::string& name, const std::string& bytes, int day) {
    fakes::DoubleMachine machine;
    machine.dayLogs = {{name, bytes}};
    controller = std::make_unique<fakes::ControllerDouble>(machine);
    // The port is taken from the double and the seed from the same machine description that the
    // double was built with.
    controllerLink = std::make_unique<UtilsSocket>(ConnectionSettings{"127.0.0.1", controller->port(), machine.seed});
    ASSERT_TRUE(controllerLink->Connect()) << controllerLink->errorMessage();
    // The index of the chosen day matches the number in the log's name used by the tests, for
    // example day 3 and LOG3.LOG.
    machineState.LogDaySelection[day] = 1;
    // The trailing separator is what puts the download at folders.root() / "LOG3.LOG", which the
    // first test reads back.
    machineState.logsFolder = platform::withTrailingSeparator(folders.root());
  }

  /// Shows the progress dialog of the job modally until its job ends it; the dialog stays
  /// for the test to read.
  pnlMessageBox* runJob(ProgressJob job) {
    pnlMessageBox* dialog = make(MessageBoxMode::Progress, MessageBoxButtons::OkOnly, "", job);
    // ShowModal returns only when the job ends the dialog, because the scripted answer is Wait.
    dialog->ShowModal();
    return dialog;
  }

  static void expectEnded(pnlMessageBox* dialog) {
    // The gauge shows range 1 and value 1 at the end, whatever range the job set earlier (for
    // example 5000 in the gauge-order test).
    EXPECT_EQ(dialog->Gauge()->GetRange(), 1);
    EXPECT_EQ(dialog->Gauge()->GetValue(), 1);
    EXPECT_EQ(dialog->JobLabel()->GetLabelText(), "Proceso finalizado.");
  }

  /// Runs the job's dialog to its end, checks the end it shows, and gives `accepted`.
  bool acceptedAfter(ProgressJob job) {
    // A single Wait answer: the test leaves this dialog to its job, and a second box would count
    // as unexpected.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
    pnlMessageBox* dialog = runJob(job);
    expectEnded(dialog);
    const bool accepted = dialog->accepted;
    dialog->Destroy();
    return accepted;
  }

  std::unique_ptr<fakes::ControllerDouble> controller;
  MailScreen* mailScreen = nullptr;
};

}  // namespace

TEST_F(ProgressJobTest, TheDownloadJobEndsAcceptedWithAFullGaugeAndTheEndText) {
  // 20 KiB of one byte, so the comparison after the download checks that the whole file arrived.
  const std::string bytes(20480, 'L');
  connectWithDayLog("LOG3.LOG", bytes, 3);
  EXPECT_TRUE(acceptedAfter(ProgressJob::DownloadDayLogs));
  EXPECT_EQ(readFile(folders.root() / "LOG3.LOG"), bytes);
}

TEST_F(ProgressJobTest, AFailedDownloadEndsNotAcceptedWithTheSameEnd) {
  connectWithDayLog("LOG3.LOG", "day", 3);
  // Dropping the link after connecting leaves day 3 chosen but nothing to reach, so the download
  // fails. The dialog still shows the usual end.
  controllerLink.reset();
  EXPECT_FALSE(acceptedAfter(ProgressJob::DownloadDayLogs));
}

TEST_F(ProgressJobTest, TheJobsLastGaugeChangesComeBeforeTheEnd) {
  // These gauge changes come last, and expectEnded still sees range 1 and value 1. That shows the
  // job's own gauge updates are applied before the end, never after it.
  mailScreen->mail = [](ProgressJobContext& job) {
    for (int value = 0; value <= 1000; value += 100) job.Gauge().SetValue(value);
    job.Gauge().SetRange(5000);
    job.Gauge().SetValue(4999);
    return true;
  };
  EXPECT_TRUE(acceptedAfter(ProgressJob::MailDayLogs));
}

TEST_F(ProgressJobTest, AJobThatEndedBeforeTheLoopStillEndsIt) {
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
  pnlMessageBox* dialog = make(MessageBoxMode::Progress, MessageBoxButtons::OkOnly, "", ProgressJob::MailDayLogs);
  // The dialog is never shown here. Pumping events for 100 ms lets the job finish and its end
  // reach the dialog before any modal loop exists.
  runPendingEvents(100ms);
  expectEnded(dialog);
  // ShowModal must still return, even though the job ended before the loop began; unanswered() of
  // 0 confirms that the Wait answer was used.
  dialog->ShowModal();
  EXPECT_TRUE(dialog->accepted);
  EXPECT_EQ(boxes.unanswered(), 0);
  dialog->Destroy();
}

TEST_F(ProgressJobTest, TheMailJobFailsWhileNoScreenMailsTheLogs) {
  // Pointing the LogsContacte slot at the Logs screen leaves no LogMailer to find, so the job
  // fails and writes its reason to stderr. The slot is set back afterwards so that the window
  // again refers to the MailScreen it created.
  window->screens[static_cast<int>(ScreenId::LogsContacte)] = window->screen(ScreenId::Logs);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(acceptedAfter(ProgressJob::MailDayLogs));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no screen mails the day logs"), std::string::npos);
  window->screens[static_cast<int>(ScreenId::LogsContacte)] = mailScreen;
}

TEST_F(ProgressJobTest, AJobsOwnMessageBoxIsShownOverTheProgressBeforeItEnds) {
  std::atomic<bool> answered = false;
  mailScreen->mail = [this, &answered](ProgressJobContext& job) {
    // OnGuiThread runs the message box on the GUI thread while the progress dialog is still modal.
    // The second scripted answer, Ok, sets answered, and the job's false result makes the dialog
    // not accepted.
    job.OnGuiThread([this, &answered] {
      answered = ShowMessageBox(window, MessageBoxMode::Message, MessageBoxButtons::OkOnly, "ENVÍO DE LOGS",
                                "Error en el envio de los logs.", "ACEPTAR")
                     .accepted;
    });
    return false;
  };
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  pnlMessageBox* dialog = runJob(ProgressJob::MailDayLogs);
  EXPECT_TRUE(answered);
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[1].text, "Error en el envio de los logs.");
  EXPECT_FALSE(dialog->accepted);
  expectEnded(dialog);
  dialog->Destroy();
}

TEST_F(ProgressJobTest, ClosingTheDialogWhileItsJobWaitsForTheGuiCannotDeadlock) {
  std::atomic<bool> closed = false;
  std::atomic<bool> stepRan = false;
  // stepAnswered starts true, so a false value at the end can only come from OnGuiThread's return
  // value.
  std::atomic<bool> stepAnswered = true;
  std::atomic<bool> jobReturned = false;
  mailScreen->mail = [&](ProgressJobContext& job) {
    while (!closed) std::this_thread::sleep_for(1ms);
    stepAnswered = job.OnGuiThread([&] { stepRan = true; });
    jobReturned = true;
    return true;
  };
  ScriptedMessageBoxes boxes({MessageBoxAnswer::CloseWindow()});
  pnlMessageBox* dialog = runJob(ProgressJob::MailDayLogs);
  EXPECT_FALSE(dialog->accepted) << "closed by the window system while the job ran";
  dialog->Destroy();
  closed = true;
  // waitFor pumps events until the app no longer lists the dialog as scheduled for destruction; by
  // then jobReturned must already be set.
  EXPECT_TRUE(waitFor([dialog] { return !wxTheApp->IsScheduledForDestruction(dialog); }));
  EXPECT_TRUE(jobReturned) << "the dialog's destruction waited for the job";
  EXPECT_FALSE(stepRan) << "nothing runs on a dialog that is going away";
  EXPECT_FALSE(stepAnswered);
}

TEST_F(ProgressJobTest, AJobThatThrowsFailsWithoutEndingTheProgram) {
  // An exception from the job counts as a failed job: the dialog ends as not accepted and the test
  // goes on.
  mailScreen->mail = [](ProgressJobContext&) -> bool { throw std::runtime_error("zip"); };
  EXPECT_FALSE(acceptedAfter(ProgressJob::MailDayLogs));
}

TEST_F(ProgressJobTest, ACallersOwnWorkRunsOnTheWorkerAndGivesItsResult) {
  // One Wait answer for each of the two RunProgressJob dialogs below.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Wait()});
  const std::thread::id guiThread = std::this_thread::get_id();
  std::thread::id workThread = guiThread;
  // RunProgressJob returns the work's own result, and the work runs on a thread other than the
  // test's GUI thread.
  EXPECT_TRUE(RunProgressJob(window, "ACTUALIZAR FIRMWARE", [&](ProgressJobContext& job) {
    workThread = std::this_thread::get_id();
    job.Gauge().SetRange(10);
    job.Gauge().SetValue(5);
    return true;
  }));
  EXPECT_NE(workThread, guiThread);
  EXPECT_FALSE(RunProgressJob(window, "ACTUALIZAR FIRMWARE", [](ProgressJobContext&) { return false; }));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Progress);
  EXPECT_EQ(boxes.seen()[0].title, "ACTUALIZAR FIRMWARE");
  EXPECT_EQ(boxes.unanswered(), 0);
}
