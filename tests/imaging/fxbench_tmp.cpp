/*
 * Times the processor time each hostile fixture builder takes to make its bytes, running every
 * builder once in list order and printing its seconds, the byte count and its label. Only the
 * builder call sits between the two clock readings.
 */
#include "Fixtures.h"
#include "HostileFixtures.h"
#include <QGuiApplication>
#include <ctime>
#include <cstdio>
#include <functional>
using namespace fixtures::hostile;
// Reads the process's processor clock as seconds, so time spent waiting or used by other processes
// is not counted. The clock is POSIX's CLOCK_PROCESS_CPUTIME_ID.
static double cpu(){ timespec t; clock_gettime(CLOCK_PROCESS_CPUTIME_ID,&t); return t.tv_sec+t.tv_nsec/1e9; }
int main(int argc,char**argv){ QGuiApplication app(argc,argv);
 // Each label is paired with a lambda, so no fixture is built when the list is made, only inside
 // the timed loop.
 const QList<QPair<const char*,std::function<QByteArray()>>> f={
 {"scanRepeat 4000 5000",[]{return scanRepeatJpeg(QSize(4000,4000),5000);}},
 {"scanRepeat 4000 500",[]{return scanRepeatJpeg(QSize(4000,4000),500);}},
 {"scanRepeat 4000 1",[]{return scanRepeatJpeg(QSize(4000,4000),1);}},
 {"flatGreyPng 8000 interlaced",[]{return flatGreyPng(QSize(8000,8000),8,true);}},
 {"flatGreyPng 8000 16 interlaced",[]{return flatGreyPng(QSize(8000,8000),16,true);}},
 {"manyFrameGif",[]{return manyFrameGif(QSize(64,64),6000);}},
 {"manyTileTiff",[]{return manyTileTiff(QSize(4096,4352),16);}},
 {"manyStripTiff",[]{return manyStripTiff(QSize(64,32768),1);}},
 {"manyEntryIcon",[]{return manyEntryIcon(65535,256);}},
 {"textChunkPng 1M",[]{return textChunkPng(1<<20);}},
 {"textChunkPng 8M",[]{return textChunkPng(8<<20);}},
 {"zeroLengthIdat 30M",[]{return zeroLengthIdatPng(30<<20);}},
 {"smallText 60M",[]{return smallTextChunkPng(60<<20);}},
 {"behindExif 22M",[]{return jpegBehindExif(22<<20);}},
 {"behindTables 22M",[]{return jpegBehindTables(22<<20);}},
 {"noise24 3344",[]{return noiseJpeg24Scans(QSize(3344,3344));}},
 {"greyNoiseRefined 5792",[]{return greyNoiseRefinedJpeg(QSize(5792,5792));}},
 {"colourNoise arith 2000",[]{return colourNoiseJpeg(QSize(2000,1500),90,NoiseScans::Arithmetic);}},
 {"cameraJpeg 6000x4000 prog",[]{return cameraJpeg(QSize(6000,4000),90,true,false);}},
 {"photoLikePng 5120 60",[]{return photoLikePng(QSize(5120,2880),60);}},
 {"photoLikePng 2000",[]{return photoLikePng(QSize(2000,2000));}},
 {"camera 4000x3000 orient",[]{return fixtures::jpegWithOrientation(fixtures::cameraPixels(QSize(4000,3000)),0);}},
 };
 // One line per builder, for example "  1.234 s   12345678 manyFrameGif". The size is cast to long
 // long to match the %lld format on every platform.
 for(auto&[n,m]:f){ double a=cpu(); QByteArray b=m(); std::printf("%7.3f s %10lld %s\n",cpu()-a,(long long)b.size(),n); }
}
