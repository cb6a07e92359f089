// The parts of the network units that need no server: listing lines, the serial decoding, the
// request texts; and the UDP listener keeping datagrams from one run to the next.
#include <QThread>
#include <QUdpSocket>

#include "../functions/function_fixture.h"
#include "net/board_protocol.h"
#include "net/ftp_listing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FtpListing, NamesOfOneTypeFromTheFacts) {
  const QByteArray listing =
      "type=cdir;modify=20240101000000; .\r\n"
      "type=pdir;modify=20240101000000; ..\r\n"
      "type=file;size=10;modify=20240101120000; report.txt\r\n"
      "size=0;type=dir;modify=20240101120000; docs\r\n"
      "modify=20240101120000;type=file; \xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.txt\r\n"
      "type=file;size=3;a;b;c; last part counts\n"
      "no facts at all\r\n";
  EXPECT_EQ(ListedNames(listing, ListingFormat::Facts, u"file"),
            u"report.txt\r\nотчёт.txt\r\nlast part counts\r\n"_s);
  EXPECT_EQ(ListedNames(listing, ListingFormat::Facts, u"dir"), u"docs\r\n"_s);
  EXPECT_EQ(ListedNames({}, ListingFormat::Facts, u"file"), QString());
  // A lone byte at the end of a name still gives a character, not a crash.
  EXPECT_EQ(ListedNames("type=file; a\xd0", ListingFormat::Facts, u"file").size(), 4);
}

TEST(FtpListing, NamesOfThreeAndFourBytesAndCodePageNames) {
  const QByteArray listing = "type=file; \xe6\x8a\xa5\xe5\x91\x8a.txt\r\n"  // 报告.txt
                             "type=file; a\xe2\x82\xac" "b.txt\r\n"          // a€b.txt
                             "type=file; smile\xf0\x9f\x98\x80.txt\r\n"     // smile😀.txt
                             "type=file; caf\xe9.txt\r\n";                     // café.txt in Windows-1252
  EXPECT_EQ(ListedNames(listing, ListingFormat::Facts, u"file"),
            u"报告.txt\r\na€b.txt\r\nsmile😀.txt\r\ncafé.txt\r\n"_s);
}

TEST(FtpListing, ListLinesOfUnixAndWindowsServers) {
  const QByteArray listing =
      "total 16\r\n"
      "drwxr-xr-x    2 0        0            4096 Dec 13 14:01 docs\r\n"
      "-rw-r--r--    1 0        0               3 Dec 13 14:01 a.txt\r\n"
      "-rw-r--r--    1 ftp      ftp          1234 Jan  5  2023  two  spaces .txt\r\n"
      "-rw-r--r--    1 owner  77 Jan  5 2023 no group.txt\r\n"
      "-rw-r--r--+   1 user group 5 2024-03-01 09:15 iso date.txt\r\n"
      "-rw-r--r--    1 user group 5 5 Mar 09:15 day first.txt\r\n"
      "drwxr-xr-x    2 user group 5 Mar  1 09:15 .\r\n"
      "drwxr-xr-x    2 user group 5 Mar  1 09:15 ..\r\n"
      "lrwxrwxrwx    1 0        0               5 Dec 13 14:01 link -> a.txt\r\n"
      "crw-rw-rw-    1 0        0          1,   3 Dec 13 14:01 null\r\n"
      "-rw-r--r--    1 0        0               3 Dec 13 14:01 \xe6\x8a\xa5\xe5\x91\x8a.txt\r\n"
      "01-15-24  03:45PM       <DIR>          Program Files\r\n"
      "01-15-2024  15:45                 1234 report 2024.txt\n"
      "not a listing line at all\r\n";
  EXPECT_EQ(ListedNames(listing, ListingFormat::Lines, u"dir"), u"docs\r\nProgram Files\r\n"_s);
  EXPECT_EQ(ListedNames(listing, ListingFormat::Lines, u"file"),
            u"a.txt\r\ntwo  spaces .txt\r\nno group.txt\r\niso date.txt\r\nday first.txt\r\n报告.txt\r\n"
            u"report 2024.txt\r\n"_s);
}

TEST(SerialDecoding, TwoByteSequencesStrayBytesAndTheCodePage) {
  EXPECT_EQ(DecodeSerialBytes("<<<A=\xd1\x8f>>>"), u"<<<A=я>>>"_s);
  EXPECT_EQ(DecodeSerialBytes("a\x80\xbf\xfe\xff"
                              "b"),
            u"ab"_s);  // bytes that start nothing
  EXPECT_EQ(DecodeSerialBytes("\xe9"
                              "x"),
            u"éx"_s);  // a lead byte without continuation: code page
}

TEST(BroadcastReplies, EveryBoardOnceWhateverSurroundsThem) {
  const auto names = [](const QString& replies) {
    QStringList found;
    for (const BoardReply& board : BroadcastReplies(replies)) found << board.name + u'@' + board.address;
    return found;
  };
  EXPECT_EQ(names(u"<<<A/10.0.0.2:pong>>><<<B/10.0.0.3:pong>>>"_s), QStringList({u"A@10.0.0.2"_s, u"B@10.0.0.3"_s}));
  // A stray ">>>" before a reply, an empty reply, a "<<<" without its end: neither a board twice
  // nor one lost; an unfinished reply at the end is no board.
  EXPECT_EQ(names(u">>>junk<<<A/1:x>>><<<>>><<<<<<B/2:y>>>>>><<<C/3"_s), QStringList({u"A@1"_s, u"B@2"_s}));
  // Past a million characters (a thousand boards' worth of long replies ten times over).
  QString many;
  for (int k = 0; k < 12000; ++k) many += u"<<<board_%1/10.0.%2.%3:%4>>>"_s.arg(k).arg(k / 256).arg(k % 256).arg(QString(70, u'.'));
  ASSERT_GT(many.size(), 1'000'000);
  const QList<BoardReply> boards = BroadcastReplies(many);
  ASSERT_EQ(boards.size(), 12000);
  EXPECT_EQ(boards.last().name, u"board_11999"_s);
  EXPECT_EQ(boards.last().address, u"10.0.46.223"_s);
}

class NetScriptTest : public FunctionTest {
 protected:
  void SetUp() override {
    qputenv("TRESSALY_LOCAL_IPV4", "127.0.0.1");
    qputenv("TRESSALY_BROADCAST", "127.255.255.255");
    FunctionTest::SetUp();
  }
};

TEST_F(NetScriptTest, DatagramsWaitForTheNextRun) {
  QUdpSocket probe;
  ASSERT_TRUE(probe.bind(QHostAddress(u"127.0.0.1"_s), 0));
  const quint16 port = probe.localPort();
  probe.close();  // the listener takes this port

  ASSERT_EQ(Run({u"ip = UDP_Activate(%1)"_s.arg(port)}).toStdString(), "");
  EXPECT_EQ(Value(u"ip"_s), u"127.0.0.1"_s);
  QUdpSocket sender;
  sender.writeDatagram("ab", QHostAddress(u"127.0.0.1"_s), port);
  sender.writeDatagram("cd", QHostAddress(u"127.0.0.1"_s), port);
  QThread::msleep(100);

  ASSERT_EQ(Run({u"r = UDP_Read()"_s, u"again = UDP_Read()"_s}).toStdString(), "");
  EXPECT_EQ(Value(u"r"_s), u"abcd"_s);
  EXPECT_EQ(Value(u"again"_s), QString());

  // Activating again empties the buffer; deactivating answers false whatever the port.
  sender.writeDatagram("lost", QHostAddress(u"127.0.0.1"_s), port);
  QThread::msleep(100);
  ASSERT_EQ(Run({u"ip = UDP_Activate(%1)"_s.arg(port), u"r = UDP_Read()"_s,
                 u"off = UDP_Deactivate(99)"_s})
                .toStdString(),
            "");
  EXPECT_EQ(Value(u"r"_s), QString());
  EXPECT_EQ(Value(u"off"_s), u"false"_s);
}

TEST_F(NetScriptTest, AnalogReadWithoutAddressAndCommandsWithoutBoard) {
  EXPECT_NE(Run({u"a = ARD_UDP_Analog_Read('', 0)"_s}).indexOf(u"IP address not specified."_s), -1);
  // No board answers: empty results and an empty sender, no error.
  ASSERT_EQ(Run({u"p = ARD_UDP_Set_Port(0)"_s, u"c = ARD_UDP_Command('127.0.0.9', 'x', 0, 1)"_s,
                 u"n = ARD_UDP_Get_Device_Name('127.0.0.9')"_s,
                 u"s = ARD_UDP_Analog_Read('127.0.0.9', 0, 3, 10)"_s, u"sn = Array_Length(s)"_s,
                 u"b = ARD_UDP_Broadcast_Command('ping')"_s})
                .toStdString(),
            "");
  EXPECT_EQ(Value(u"c"_s), QString());
  EXPECT_EQ(Value(u"n"_s), QString());
  EXPECT_EQ(Value(u"sender"_s), QString());
  EXPECT_GT(FindArray(u"b"_s), 0);    // an empty array of pairs
  EXPECT_EQ(Value(u"sn"_s), u"0"_s);  // an empty series
}

}  // namespace
