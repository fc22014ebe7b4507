// Bitmap files are named with the program's Windows paths.
#include "ui/Ui.h"

#include "rtl/Files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(BitmapFiles, WindowsPathsLeadIntoDriveC)
{
    QTemporaryDir driveC;
    qputenv("TALLORA_DRIVE_C", driveC.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(driveC.path() + u"/Program Files/Tallora 2007/DB"_qs));

    TBitmap bitmap;
    bitmap.SetSize(5, 3);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SaveToFile(u"C:\\Program Files\\Tallora 2007\\DB\\page.bmp"_qs);
    EXPECT_TRUE(QFileInfo::exists(driveC.path() + u"/Program Files/Tallora 2007/DB/page.bmp"_qs));

    TBitmap loaded;
    loaded.LoadFromFile(u"C:\\Program Files\\Tallora 2007\\DB\\page.bmp"_qs);
    EXPECT_EQ(loaded.Width(), 5);
    EXPECT_EQ(loaded.Height(), 3);

    // A folder that does not exist: the file error names the path as the program gave it.
    try {
        bitmap.SaveToFile(u"C:\\Missing\\page.bmp"_qs);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(u"C:\\Missing\\page.bmp"_qs)) << e.what();
    }
    qunsetenv("TALLORA_DRIVE_C");
}

}  // namespace
