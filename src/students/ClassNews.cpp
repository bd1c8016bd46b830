/*
 * One shared announcer, made on first use and kept until exit.
 */
#include "students/ClassNews.h"

ClassNews &ClassNews::instance()
{
    static ClassNews news;
    return news;
}
