-- Zelvano database: every table the program uses, with the one-row rows of the
-- card layout, card-text and picture-setting tables. The build makes
-- database/base.db from this file and the tests make their fixtures from it.
--
-- Conventions the program relies on:
--  * flags are declared bit (read back as booleans), element positions and sizes
--    are integer twips (567 twips = 1 cm), font sizes real points, colours signed
--    32-bit OLE colours (0x00BBGGRR; a negative value names a system colour);
--  * student and card texts are declared text(n), so "00123" keeps its zeros;
--  * "select * from templete,templete2" must give templete's 30 columns first,
--    so that position 35 is templete2's sixth column (the caption of data1);
--    no column name may appear in both tables;
--  * the columns the start-up upgrade adds to older files (tblsetting.latar1 ..
--    lain, ukuran3.ttd_v .. check9) stand at the end of their tables, where the
--    upgrade appends them, so old and new files have the same column order.

-- Students. NIS is deliberately not UNIQUE: files from older versions may hold duplicates.
CREATE TABLE tblanggota (
  id integer primary key autoincrement, NIS text(50), nisn text(50), nama text(100), ttl text(100), agama text(50), kelamin text(50),
  alamat text(255), kelas text(50), data1 text(255), kelas2 text(50),
  -- "0" not yet printed, "Tercetak" printed
  status text(20)
);

CREATE TABLE t_kelas (
  id integer primary key autoincrement, kelas text(50)
);

CREATE TABLE t_kelamin (
  id integer primary key autoincrement, kelamin text(50)
);

-- Picture settings, row id 1: latar1/latar2 are the front/back background file names
-- inside images/; logo, logo2, ttd and lain are kept for older files and not read.
CREATE TABLE tblsetting (
  id integer primary key,
  -- appended by the start-up upgrade in older files
  latar1 text(100), latar2 text(100), logo text(100), logo2 text(100), ttd text(100), lain text(100)
);

-- Card texts, one row, read by position. 0-3 front lines 1-4; 4-10 captions of
-- NIS, nisn, nama, ttl, agama, kelamin, alamat; 11-17 spare (read by nobody);
-- 18-21 front lines 5-8; 22-29 back lines 1-8. Exactly 30 columns.
CREATE TABLE templete (
  -- front lines 1-4
  Label1 text(255), Label2 text(255), Label3 text(255), Label4 text(255),
  -- captions of NIS, nisn, nama, ttl, agama, kelamin, alamat
  Label5 text(255), Label6 text(255), Label7 text(255), Label8 text(255), Label9 text(255), Label10 text(255), Label11 text(255),
  -- spare
  Cadangan1 text(255), Cadangan2 text(255), Cadangan3 text(255), Cadangan4 text(255), Cadangan5 text(255), Cadangan6 text(255), Cadangan7 text(255),
  -- front lines 5-8
  Label12 text(255), Label13 text(255), Label14 text(255), Label15 text(255),
  -- back lines 1-8
  Label16 text(255), Label17 text(255), Label18 text(255), Label19 text(255), Label20 text(255), Label21 text(255), Label22 text(255), Label23 text(255)
);

-- More card texts, one row: 0 caption of kelas (read by name), 1-4 back lines 9-12,
-- 5 caption of data1.
CREATE TABLE templete2 (
  -- caption of kelas
  text3 text(255),
  -- back lines 9-12
  Label24 text(255), Label25 text(255), Label26 text(255), Label27 text(255),
  -- caption of data1
  Label28 text(255)
);

-- Card layout: one row each (idukuran 1). A label family N is LabelN (shown),
-- FontBoldN, FontItalicN, FontUnderlineN, FontNameN, ColorN, FontSizeN, TopN, LeftN.
CREATE TABLE ukuran (
  -- photo, logo 1, extra back picture (IM1), second back picture (IM2)
  idukuran integer not null default 1, PhotoShow bit, PhotoTop integer, PhotoLeft integer, PhotoW integer, PhotoH integer, PhotoB bit,
  LogoShow bit, LogoTop integer, LogoLeft integer, LogoW integer, LogoH integer, LogoB bit,
  IM1Show bit, IM1Top integer, IM1Left integer, IM1W integer, IM1H integer, IM1B bit,
  IM2Show bit, IM2Top integer, IM2Left integer, IM2W integer, IM2H integer, IM2B bit,
  BarSig integer,
  -- families 1-4 front lines 1-4
  Label1 bit, FontBold1 bit, FontItalic1 bit, FontUnderline1 bit, FontName1 text(50), Color1 integer, FontSize1 real, Top1 integer, Left1 integer,
  Label2 bit, FontBold2 bit, FontItalic2 bit, FontUnderline2 bit, FontName2 text(50), Color2 integer, FontSize2 real, Top2 integer, Left2 integer,
  Label3 bit, FontBold3 bit, FontItalic3 bit, FontUnderline3 bit, FontName3 text(50), Color3 integer, FontSize3 real, Top3 integer, Left3 integer,
  Label4 bit, FontBold4 bit, FontItalic4 bit, FontUnderline4 bit, FontName4 text(50), Color4 integer, FontSize4 real, Top4 integer, Left4 integer,
  -- families 5-11 captions of NIS .. alamat
  Label5 bit, FontBold5 bit, FontItalic5 bit, FontUnderline5 bit, FontName5 text(50), Color5 integer, FontSize5 real, Top5 integer, Left5 integer,
  Label6 bit, FontBold6 bit, FontItalic6 bit, FontUnderline6 bit, FontName6 text(50), Color6 integer, FontSize6 real, Top6 integer, Left6 integer,
  Label7 bit, FontBold7 bit, FontItalic7 bit, FontUnderline7 bit, FontName7 text(50), Color7 integer, FontSize7 real, Top7 integer, Left7 integer,
  Label8 bit, FontBold8 bit, FontItalic8 bit, FontUnderline8 bit, FontName8 text(50), Color8 integer, FontSize8 real, Top8 integer, Left8 integer,
  Label9 bit, FontBold9 bit, FontItalic9 bit, FontUnderline9 bit, FontName9 text(50), Color9 integer, FontSize9 real, Top9 integer, Left9 integer,
  Label10 bit, FontBold10 bit, FontItalic10 bit, FontUnderline10 bit, FontName10 text(50), Color10 integer, FontSize10 real, Top10 integer, Left10 integer,
  Label11 bit, FontBold11 bit, FontItalic11 bit, FontUnderline11 bit, FontName11 text(50), Color11 integer, FontSize11 real, Top11 integer, Left11 integer,
  -- families 12-18 values of NIS .. alamat
  Label12 bit, FontBold12 bit, FontItalic12 bit, FontUnderline12 bit, FontName12 text(50), Color12 integer, FontSize12 real, Top12 integer, Left12 integer,
  Label13 bit, FontBold13 bit, FontItalic13 bit, FontUnderline13 bit, FontName13 text(50), Color13 integer, FontSize13 real, Top13 integer, Left13 integer,
  Label14 bit, FontBold14 bit, FontItalic14 bit, FontUnderline14 bit, FontName14 text(50), Color14 integer, FontSize14 real, Top14 integer, Left14 integer,
  Label15 bit, FontBold15 bit, FontItalic15 bit, FontUnderline15 bit, FontName15 text(50), Color15 integer, FontSize15 real, Top15 integer, Left15 integer,
  Label16 bit, FontBold16 bit, FontItalic16 bit, FontUnderline16 bit, FontName16 text(50), Color16 integer, FontSize16 real, Top16 integer, Left16 integer,
  Label17 bit, FontBold17 bit, FontItalic17 bit, FontUnderline17 bit, FontName17 text(50), Color17 integer, FontSize17 real, Top17 integer, Left17 integer,
  Label18 bit, FontBold18 bit, FontItalic18 bit, FontUnderline18 bit, FontName18 text(50), Color18 integer, FontSize18 real, Top18 integer, Left18 integer,
  -- families 19-22 front lines 5-8
  Label19 bit, FontBold19 bit, FontItalic19 bit, FontUnderline19 bit, FontName19 text(50), Color19 integer, FontSize19 real, Top19 integer, Left19 integer,
  Label20 bit, FontBold20 bit, FontItalic20 bit, FontUnderline20 bit, FontName20 text(50), Color20 integer, FontSize20 real, Top20 integer, Left20 integer,
  Label21 bit, FontBold21 bit, FontItalic21 bit, FontUnderline21 bit, FontName21 text(50), Color21 integer, FontSize21 real, Top21 integer, Left21 integer,
  Label22 bit, FontBold22 bit, FontItalic22 bit, FontUnderline22 bit, FontName22 text(50), Color22 integer, FontSize22 real, Top22 integer, Left22 integer,
  -- families 23-24 back lines 1-2
  Label23 bit, FontBold23 bit, FontItalic23 bit, FontUnderline23 bit, FontName23 text(50), Color23 integer, FontSize23 real, Top23 integer, Left23 integer,
  Label24 bit, FontBold24 bit, FontItalic24 bit, FontUnderline24 bit, FontName24 text(50), Color24 integer, FontSize24 real, Top24 integer, Left24 integer
);

CREATE TABLE ukuran2 (
  idukuran integer not null default 1,
  -- families 25-30 back lines 3-8
  Label25 bit, FontBold25 bit, FontItalic25 bit, FontUnderline25 bit, FontName25 text(50), Color25 integer, FontSize25 real, Top25 integer, Left25 integer,
  Label26 bit, FontBold26 bit, FontItalic26 bit, FontUnderline26 bit, FontName26 text(50), Color26 integer, FontSize26 real, Top26 integer, Left26 integer,
  Label27 bit, FontBold27 bit, FontItalic27 bit, FontUnderline27 bit, FontName27 text(50), Color27 integer, FontSize27 real, Top27 integer, Left27 integer,
  Label28 bit, FontBold28 bit, FontItalic28 bit, FontUnderline28 bit, FontName28 text(50), Color28 integer, FontSize28 real, Top28 integer, Left28 integer,
  Label29 bit, FontBold29 bit, FontItalic29 bit, FontUnderline29 bit, FontName29 text(50), Color29 integer, FontSize29 real, Top29 integer, Left29 integer,
  Label30 bit, FontBold30 bit, FontItalic30 bit, FontUnderline30 bit, FontName30 text(50), Color30 integer, FontSize30 real, Top30 integer, Left30 integer,
  -- signature picture (ttd.gif) and barcode box
  ttdTop integer, ttdLeft integer, ttdW integer, ttdH integer, ttdShow bit, barcodeTop integer, barcodeLeft integer, barcodeShow bit,
  -- family 31 caption of kelas, family 32 value of kelas
  Label31 bit, FontBold31 bit, FontItalic31 bit, FontUnderline31 bit, FontName31 text(50), Color31 integer, FontSize31 real, Top31 integer, Left31 integer,
  Label32 bit, FontBold32 bit, FontItalic32 bit, FontUnderline32 bit, FontName32 text(50), Color32 integer, FontSize32 real, Top32 integer, Left32 integer,
  -- families 33-36 back lines 9-12
  Label33 bit, FontBold33 bit, FontItalic33 bit, FontUnderline33 bit, FontName33 text(50), Color33 integer, FontSize33 real, Top33 integer, Left33 integer,
  Label34 bit, FontBold34 bit, FontItalic34 bit, FontUnderline34 bit, FontName34 text(50), Color34 integer, FontSize34 real, Top34 integer, Left34 integer,
  Label35 bit, FontBold35 bit, FontItalic35 bit, FontUnderline35 bit, FontName35 text(50), Color35 integer, FontSize35 real, Top35 integer, Left35 integer,
  Label36 bit, FontBold36 bit, FontItalic36 bit, FontUnderline36 bit, FontName36 text(50), Color36 integer, FontSize36 real, Top36 integer, Left36 integer
);

CREATE TABLE ukuran3 (
  idukuran integer not null default 1,
  -- family 37 caption of data1, family 37a value of data1
  Label37 bit, FontBold37 bit, FontItalic37 bit, FontUnderline37 bit, FontName37 text(50), Color37 integer, FontSize37 real, Top37 integer, Left37 integer,
  Label37a bit, FontBold37a bit, FontItalic37a bit, FontUnderline37a bit, FontName37a text(50), Color37a integer, FontSize37a real, Top37a integer, Left37a integer,
  -- photo stacking, barcode box size, kind and value
  option_1 bit, option_2 bit, image3_h integer, Image3_w integer, barcode text(20), nilaibarcode text(100),
  -- height, width, alignment (0 left, 1 right, 2 centre) of the nine front values
  label9_0_h integer, label9_0_w integer, label9_0_al integer, label9_1_h integer, label9_1_w integer, label9_1_al integer, label9_2_h integer, label9_2_w integer, label9_2_al integer,
  label9_3_h integer, label9_3_w integer, label9_3_al integer, label9_4_h integer, label9_4_w integer, label9_4_al integer, label9_5_h integer, label9_5_w integer, label9_5_al integer,
  label9_6_h integer, label9_6_w integer, label9_6_al integer, label9_7_h integer, label9_7_w integer, label9_7_al integer, label9_8_h integer, label9_8_w integer, label9_8_al integer,
  -- the same for the twelve back lines
  label6_0_h integer, label6_0_w integer, label6_0_al integer, label6_1_h integer, label6_1_w integer, label6_1_al integer, label6_2_h integer, label6_2_w integer, label6_2_al integer,
  label6_3_h integer, label6_3_w integer, label6_3_al integer, label6_4_h integer, label6_4_w integer, label6_4_al integer, label6_5_h integer, label6_5_w integer, label6_5_al integer,
  label6_6_h integer, label6_6_w integer, label6_6_al integer, label6_7_h integer, label6_7_w integer, label6_7_al integer, label6_8_h integer, label6_8_w integer, label6_8_al integer,
  label6_9_h integer, label6_9_w integer, label6_9_al integer, label6_10_h integer, label6_10_w integer, label6_10_al integer, label6_11_h integer, label6_11_w integer, label6_11_al integer,
  -- logo 2 show box (0/1), hidden Code 128 preview, logo 2 (logo2.gif)
  check_6 integer, image7_V bit, image7_H integer, image7_W integer, image7_L integer, image7_T integer, logo2_V bit, logo2_H integer, logo2_W integer, logo2_L integer, logo2_T integer,
  -- the stamp (ttd2.gif): appended by the start-up upgrade in older files
  ttd_v bit, ttd_h integer, ttd_w integer, ttd_l integer, ttd_t integer, check9 bit
);

-- The separators printed before the nine front values; one row, no key.
CREATE TABLE tblspasi (
  text5_0 text(20), text5_1 text(20), text5_2 text(20), text5_3 text(20), text5_4 text(20), text5_5 text(20), text5_6 text(20), text5_7 text(20), text5_8 text(20)
);


-- ---------------------------------------------------------------------------
-- Shipped rows. Places and sizes are the designer's own design values, so a new
-- installation opens the designer exactly as it is laid out.

INSERT INTO tblsetting (id, latar1, latar2, logo, logo2, ttd, lain)
  VALUES (1, 'depan.jpg', 'belakang.jpg', 'logo.gif', 'logo2.gif', 'ttd.gif', 'lain.gif');

INSERT INTO t_kelamin (kelamin) VALUES ('Laki-laki');
INSERT INTO t_kelamin (kelamin) VALUES ('Perempuan');

INSERT INTO templete (Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11, Cadangan1, Cadangan2, Cadangan3, Cadangan4, Cadangan5, Cadangan6, Cadangan7, Label12, Label13, Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label21, Label22, Label23)
  VALUES ('PEMERINTAH KOTA CONTOH', 'KARTU PELAJAR', 'SMA NEGERI 1', 'KOTA CONTOH', 'NIS', 'NISN', 'Nama', 'TTL', 'Agama', 'Jenis Kelamin', 'Alamat', '', '', '', '', '', '', '', '', '', '', '', 'KETENTUAN', '1. Kartu ini wajib dibawa selama', '    berada di lingkungan sekolah.', '2. Kartu tidak dapat dipindahtangankan.', '3. Bila menemukan kartu ini, mohon', '    dikembalikan ke alamat sekolah.', 'Jl. Pendidikan No. 1, Kota Contoh', '');
INSERT INTO templete2 (text3, Label24, Label25, Label26, Label27, Label28)
  VALUES ('Kelas', 'Kepala Sekolah,', '', 'Nama Kepala Sekolah', 'NIP. -', 'Keterangan');

INSERT INTO tblspasi (text5_0, text5_1, text5_2, text5_3, text5_4, text5_5, text5_6, text5_7, text5_8)
  VALUES (':', ':', ':', ':', ':', ':', ':', ':', ':');

INSERT INTO ukuran (idukuran) VALUES (1);
-- photo, with its border
UPDATE ukuran SET PhotoShow=1, PhotoTop=1000, PhotoLeft=150, PhotoW=900, PhotoH=1200, PhotoB=1 WHERE idukuran=1;
-- logo 1
UPDATE ukuran SET LogoShow=1, LogoTop=120, LogoLeft=150, LogoW=660, LogoH=660, LogoB=0 WHERE idukuran=1;
-- extra back picture, hidden
UPDATE ukuran SET IM1Show=0, IM1Top=150, IM1Left=120, IM1W=795, IM1H=705, IM1B=1 WHERE idukuran=1;
-- second back picture (never shown)
UPDATE ukuran SET IM2Show=0, IM2Top=960, IM2Left=120, IM2W=795, IM2H=705, IM2B=1, BarSig=0 WHERE idukuran=1;
-- front line 1, under the background's header band (the top 180 twips) and its gold rule
UPDATE ukuran SET Label1=1, FontBold1=0, FontItalic1=0, FontUnderline1=0, FontName1='Tahoma', Color1=0, FontSize1=7.0, Top1=200, Left1=900 WHERE idukuran=1;
-- front line 2
UPDATE ukuran SET Label2=1, FontBold2=1, FontItalic2=0, FontUnderline2=0, FontName2='Tahoma', Color2=0, FontSize2=9.0, Top2=370, Left2=900 WHERE idukuran=1;
-- front line 3
UPDATE ukuran SET Label3=1, FontBold3=1, FontItalic3=0, FontUnderline3=0, FontName3='Tahoma', Color3=0, FontSize3=8.0, Top3=590, Left3=900 WHERE idukuran=1;
-- front line 4
UPDATE ukuran SET Label4=1, FontBold4=0, FontItalic4=0, FontUnderline4=0, FontName4='Tahoma', Color4=0, FontSize4=7.0, Top4=790, Left4=900 WHERE idukuran=1;
-- caption NIS
UPDATE ukuran SET Label5=1, FontBold5=0, FontItalic5=0, FontUnderline5=0, FontName5='Tahoma', Color5=-2147483640, FontSize5=7.0, Top5=1000, Left5=1540 WHERE idukuran=1;
-- caption NISN
UPDATE ukuran SET Label6=1, FontBold6=0, FontItalic6=0, FontUnderline6=0, FontName6='Tahoma', Color6=-2147483640, FontSize6=7.0, Top6=1190, Left6=1540 WHERE idukuran=1;
-- caption Nama
UPDATE ukuran SET Label7=1, FontBold7=0, FontItalic7=0, FontUnderline7=0, FontName7='Tahoma', Color7=-2147483640, FontSize7=7.0, Top7=1380, Left7=1540 WHERE idukuran=1;
-- caption TTL
UPDATE ukuran SET Label8=1, FontBold8=0, FontItalic8=0, FontUnderline8=0, FontName8='Tahoma', Color8=-2147483640, FontSize8=7.0, Top8=1570, Left8=1540 WHERE idukuran=1;
-- caption Agama
UPDATE ukuran SET Label9=1, FontBold9=0, FontItalic9=0, FontUnderline9=0, FontName9='Tahoma', Color9=-2147483640, FontSize9=7.0, Top9=1760, Left9=1540 WHERE idukuran=1;
-- caption Jenis Kelamin
UPDATE ukuran SET Label10=1, FontBold10=0, FontItalic10=0, FontUnderline10=0, FontName10='Tahoma', Color10=-2147483640, FontSize10=7.0, Top10=1950, Left10=1540 WHERE idukuran=1;
-- caption Alamat
UPDATE ukuran SET Label11=1, FontBold11=0, FontItalic11=0, FontUnderline11=0, FontName11='Tahoma', Color11=-2147483640, FontSize11=7.0, Top11=2520, Left11=1540 WHERE idukuran=1;
-- value NIS
UPDATE ukuran SET Label12=1, FontBold12=0, FontItalic12=0, FontUnderline12=0, FontName12='Tahoma', Color12=-2147483640, FontSize12=7.0, Top12=1000, Left12=2500 WHERE idukuran=1;
-- value NISN
UPDATE ukuran SET Label13=1, FontBold13=0, FontItalic13=0, FontUnderline13=0, FontName13='Tahoma', Color13=-2147483640, FontSize13=7.0, Top13=1190, Left13=2500 WHERE idukuran=1;
-- value Nama
UPDATE ukuran SET Label14=1, FontBold14=0, FontItalic14=0, FontUnderline14=0, FontName14='Tahoma', Color14=-2147483640, FontSize14=7.0, Top14=1380, Left14=2500 WHERE idukuran=1;
-- value TTL
UPDATE ukuran SET Label15=1, FontBold15=0, FontItalic15=0, FontUnderline15=0, FontName15='Tahoma', Color15=-2147483640, FontSize15=7.0, Top15=1570, Left15=2500 WHERE idukuran=1;
-- value Agama
UPDATE ukuran SET Label16=1, FontBold16=0, FontItalic16=0, FontUnderline16=0, FontName16='Tahoma', Color16=-2147483640, FontSize16=7.0, Top16=1760, Left16=2500 WHERE idukuran=1;
-- value Jenis Kelamin
UPDATE ukuran SET Label17=1, FontBold17=0, FontItalic17=0, FontUnderline17=0, FontName17='Tahoma', Color17=-2147483640, FontSize17=7.0, Top17=1950, Left17=2500 WHERE idukuran=1;
-- value Alamat
UPDATE ukuran SET Label18=1, FontBold18=0, FontItalic18=0, FontUnderline18=0, FontName18='Tahoma', Color18=-2147483640, FontSize18=7.0, Top18=2520, Left18=2500 WHERE idukuran=1;
-- front line 5
UPDATE ukuran SET Label19=1, FontBold19=0, FontItalic19=0, FontUnderline19=0, FontName19='Tahoma', Color19=0, FontSize19=7.0, Top19=1320, Left19=120 WHERE idukuran=1;
-- front line 6
UPDATE ukuran SET Label20=1, FontBold20=0, FontItalic20=0, FontUnderline20=0, FontName20='Tahoma', Color20=0, FontSize20=7.0, Top20=1560, Left20=120 WHERE idukuran=1;
-- front line 7
UPDATE ukuran SET Label21=1, FontBold21=0, FontItalic21=0, FontUnderline21=0, FontName21='Tahoma', Color21=0, FontSize21=7.0, Top21=1800, Left21=120 WHERE idukuran=1;
-- front line 8
UPDATE ukuran SET Label22=1, FontBold22=0, FontItalic22=0, FontUnderline22=0, FontName22='Tahoma', Color22=0, FontSize22=7.0, Top22=2040, Left22=120 WHERE idukuran=1;
-- back line 1
UPDATE ukuran SET Label23=1, FontBold23=1, FontItalic23=0, FontUnderline23=0, FontName23='Tahoma', Color23=0, FontSize23=7.0, Top23=240, Left23=1200 WHERE idukuran=1;
-- back line 2
UPDATE ukuran SET Label24=1, FontBold24=0, FontItalic24=0, FontUnderline24=0, FontName24='Tahoma', Color24=0, FontSize24=7.0, Top24=480, Left24=1200 WHERE idukuran=1;

INSERT INTO ukuran2 (idukuran) VALUES (1);
-- back line 3
UPDATE ukuran2 SET Label25=1, FontBold25=0, FontItalic25=0, FontUnderline25=0, FontName25='Tahoma', Color25=0, FontSize25=7.0, Top25=720, Left25=1200 WHERE idukuran=1;
-- back line 4
UPDATE ukuran2 SET Label26=1, FontBold26=0, FontItalic26=0, FontUnderline26=0, FontName26='Tahoma', Color26=0, FontSize26=7.0, Top26=960, Left26=1200 WHERE idukuran=1;
-- back line 5
UPDATE ukuran2 SET Label27=1, FontBold27=0, FontItalic27=0, FontUnderline27=0, FontName27='Tahoma', Color27=0, FontSize27=7.0, Top27=1200, Left27=1200 WHERE idukuran=1;
-- back line 6
UPDATE ukuran2 SET Label28=1, FontBold28=0, FontItalic28=0, FontUnderline28=0, FontName28='Tahoma', Color28=0, FontSize28=7.0, Top28=1440, Left28=1200 WHERE idukuran=1;
-- back line 7
UPDATE ukuran2 SET Label29=1, FontBold29=0, FontItalic29=0, FontUnderline29=0, FontName29='Tahoma', Color29=0, FontSize29=7.0, Top29=1680, Left29=1200 WHERE idukuran=1;
-- back line 8
UPDATE ukuran2 SET Label30=1, FontBold30=0, FontItalic30=0, FontUnderline30=0, FontName30='Tahoma', Color30=0, FontSize30=7.0, Top30=1920, Left30=1200 WHERE idukuran=1;
-- signature (hidden: the front's lines take its place)
UPDATE ukuran2 SET ttdTop=2350, ttdLeft=3950, ttdW=800, ttdH=600, ttdShow=0 WHERE idukuran=1;
-- barcode box
UPDATE ukuran2 SET barcodeTop=2230, barcodeLeft=60, barcodeShow=1 WHERE idukuran=1;
-- caption Kelas
UPDATE ukuran2 SET Label31=1, FontBold31=0, FontItalic31=0, FontUnderline31=0, FontName31='Tahoma', Color31=-2147483640, FontSize31=7.0, Top31=2140, Left31=1540 WHERE idukuran=1;
-- value Kelas
UPDATE ukuran2 SET Label32=1, FontBold32=0, FontItalic32=0, FontUnderline32=0, FontName32='Tahoma', Color32=-2147483640, FontSize32=7.0, Top32=2140, Left32=2500 WHERE idukuran=1;
-- back line 9
UPDATE ukuran2 SET Label33=1, FontBold33=0, FontItalic33=0, FontUnderline33=0, FontName33='Tahoma', Color33=0, FontSize33=6.0, Top33=2160, Left33=3000 WHERE idukuran=1;
-- back line 10
UPDATE ukuran2 SET Label34=1, FontBold34=0, FontItalic34=0, FontUnderline34=0, FontName34='Tahoma', Color34=0, FontSize34=6.0, Top34=2280, Left34=3000 WHERE idukuran=1;
-- back line 11
UPDATE ukuran2 SET Label35=1, FontBold35=0, FontItalic35=0, FontUnderline35=0, FontName35='Tahoma', Color35=0, FontSize35=6.0, Top35=2640, Left35=3000 WHERE idukuran=1;
-- back line 12
UPDATE ukuran2 SET Label36=1, FontBold36=0, FontItalic36=0, FontUnderline36=0, FontName36='Tahoma', Color36=0, FontSize36=6.0, Top36=2810, Left36=3000 WHERE idukuran=1;

INSERT INTO ukuran3 (idukuran) VALUES (1);
-- caption of data1
UPDATE ukuran3 SET Label37=1, FontBold37=0, FontItalic37=0, FontUnderline37=0, FontName37='Tahoma', Color37=-2147483640, FontSize37=7.0, Top37=2330, Left37=1540 WHERE idukuran=1;
-- value of data1
UPDATE ukuran3 SET Label37a=1, FontBold37a=0, FontItalic37a=0, FontUnderline37a=0, FontName37a='Tahoma', Color37a=-2147483640, FontSize37a=7.0, Top37a=2330, Left37a=2500 WHERE idukuran=1;
-- photo in front; Code 128 of the NIS in a 1100 x 450 box under the photo
UPDATE ukuran3 SET option_1=1, option_2=0, image3_h=800, Image3_w=1480, barcode='Code 128', nilaibarcode='NIS' WHERE idukuran=1;
-- front values: height, width, alignment
UPDATE ukuran3 SET label9_0_h=195, label9_0_w=2400, label9_0_al=0, label9_1_h=195, label9_1_w=2400, label9_1_al=0, label9_2_h=195, label9_2_w=2400, label9_2_al=0, label9_3_h=195, label9_3_w=2400, label9_3_al=0, label9_4_h=195, label9_4_w=2400, label9_4_al=0, label9_5_h=195, label9_5_w=2400, label9_5_al=0, label9_6_h=195, label9_6_w=2400, label9_6_al=0, label9_7_h=255, label9_7_w=2400, label9_7_al=0, label9_8_h=255, label9_8_w=2400, label9_8_al=0 WHERE idukuran=1;
-- back lines: height, width, alignment
UPDATE ukuran3 SET label6_0_h=195, label6_0_w=3600, label6_0_al=0, label6_1_h=195, label6_1_w=3600, label6_1_al=0, label6_2_h=195, label6_2_w=3600, label6_2_al=0, label6_3_h=195, label6_3_w=3600, label6_3_al=0, label6_4_h=195, label6_4_w=3600, label6_4_al=0, label6_5_h=195, label6_5_w=3600, label6_5_al=0, label6_6_h=195, label6_6_w=3600, label6_6_al=0, label6_7_h=195, label6_7_w=3600, label6_7_al=0, label6_8_h=195, label6_8_w=1800, label6_8_al=0, label6_9_h=195, label6_9_w=1800, label6_9_al=0, label6_10_h=195, label6_10_w=1800, label6_10_al=0, label6_11_h=195, label6_11_w=1800, label6_11_al=0 WHERE idukuran=1;
-- logo 2 shown; hidden Code 128 preview
UPDATE ukuran3 SET check_6=1, image7_V=0, image7_H=255, image7_W=1635, image7_L=3000, image7_T=0 WHERE idukuran=1;
-- logo 2
UPDATE ukuran3 SET logo2_V=1, logo2_H=660, logo2_W=660, logo2_L=4060, logo2_T=120 WHERE idukuran=1;
-- stamp: hidden, since at its design place it stands over the value column and the
-- front face has no free corner for it; "Show" in the designer brings it back
UPDATE ukuran3 SET ttd_v=0, ttd_h=630, ttd_w=660, ttd_l=2280, ttd_t=2160, check9=0 WHERE idukuran=1;
