/*
 * Holds the chart library's user-visible texts as global strings and gives them their English
 * defaults. A table ties each text variable to its name and its default literal, and a static
 * object walks that table during start-up, storing the literals or, where a row has none, a text
 * built from the chart file extension. Other code reads the strings directly or walks the same
 * table through a read-only span. The strings, the extension and the table share one translation
 * unit with that object, and their order from top to bottom matters, because the object's
 * constructor uses what stands above it.
 */
#include "chart/PlotConst.h"

namespace chart {

// Extension without a leading dot, since the code that builds patterns from it adds "*." itself.
// It has no row in the message table, so the start-up loop neither sets nor clears it. It must be
// defined above MessageTableUnit, whose constructor reads it. Changing it later affects new calls
// of ChartFileFilter but not the four texts already composed from it.
std::string ChartFileExtension = "plv";

// Builds a dialog filter without its leading description: with "plv" the result is
// "(*.plv)|*.plv", where the part before the bar is for display and the part after it is the
// pattern. The caller supplies the description, as ComposedText does. The string is built anew on
// each call, so it follows the current value of ChartFileExtension.
std::string ChartFileFilter() {
    return "(*." + ChartFileExtension + ")|*." + ChartFileExtension;
}

// From here down the strings start out empty and get their contents from the constructor of
// MessageTableUnit. They are not const, so a text can be replaced at run time, and the literal in
// the table stays as the default. A new text needs both a definition here and a row in
// kMessageTable; without the row it stays empty. Keep new definitions above MessageTableUnit, or
// its constructor would assign to a string that does not exist yet.
std::string ChartTextAboutLine;
// This and the next three strings have a null default in the table, because their wording contains
// the file extension. ComposedText recognises them by address, so renaming or replacing one means
// changing its branch there as well.
std::string ChartTextInvalidChartFile;
std::string ChartTextWrongChartFile;
std::string ChartTextEmptyChartFile;
std::string ChartTextChartFilesFilter;
std::string ChartTextLegendFirstValue;
std::string ChartTextNoParentChart;
// Carries one %s placeholder. A replacement text must keep the placeholders of the default in
// number, type and order, because the code that fills them in passes its arguments by position.
std::string ChartTextNoValidDataSource;
std::string ChartTextSampleValuesCount;
std::string ChartTextDateTimeNotLogarithmic;
std::string ChartTextLogarithmicMinMax;
// The default contains a bare percent sign as ordinary text. It must not be used as a printf-style
// format string, where the percent sign would start a conversion.
std::string ChartTextLabelsSeparation;
std::string ChartTextAxisIncrement;
// This text and ChartTextAxisMaximum state the same relation from its two ends. Both wordings
// accept equal limits, so a minimum of 5 with a maximum of 5 breaks neither.
std::string ChartTextAxisMinimum;
std::string ChartTextAxisMaximum;
// The wording rules out 1 as well as zero and negative bases: the logarithm of 1 is 0, so
// converting to base 1 would divide by zero.
std::string ChartTextLogarithmicBase;
std::string ChartTextMaxPointsPerPage;
// Takes two integers, the lower limit first and then the upper one.
std::string ChartTextChart3DPercent;
std::string ChartTextCircularDependence;
// Takes the rejected index and then the last valid index, not the number of values. For a series
// of five values and index 5 it should read "ValueIndex 5 out of bounds (0 to 4).", so the second
// argument is the count minus one.
std::string ChartTextSeriesDelete;
std::string ChartTextPointerSize;
std::string ChartTextFunctionPeriod;
// The single %d is the largest number of groups allowed, not the number that the rejected period
// would have produced.
std::string ChartTextFunctionGroups;
// A number picture rather than a message: in the usual notation it groups thousands and shows up
// to three decimals, so 1234.5 appears as 1,234.5. A replacement must itself be a valid picture.
std::string ChartTextValueFormat;
// Also a number picture, with at most two decimals, followed by a space and a percent sign that
// belongs to the picture.
std::string ChartTextPercentFormat;
std::string ChartTextPercentOf;
// Same two %s arguments as ChartTextPercentOf, in the same order, but with a carriage return after
// the first. With "10" and "40" the one reads "10 of 40" on a single line, while this one breaks
// before "of 40". The break is a lone \r, not \n, so code that splits the text into lines has to
// look for that character.
std::string ChartTextPercentOfTwoLines;
// A font name, not a phrase to translate; it has to match the name under which a font is
// installed.
std::string ChartTextDefaultFontName;
// The number is kept as text, like the other entries, so it has to be converted before it can
// serve as a size, and a replacement must stay numeric.
std::string ChartTextDefaultFontSize;
std::string ChartTextTopAxis;
std::string ChartTextBottomAxis;
std::string ChartTextLeftAxis;
std::string ChartTextRightAxis;
std::string ChartTextDepthRight;
std::string ChartTextDepthTop;
std::string ChartTextSeries;
std::string ChartTextValuesX;
std::string ChartTextValuesY;
// Has the same default as ChartTextGalleryPie but is a separate variable, so replacing one leaves
// the other as it was. The same holds for ChartTextValuesBar and ChartTextGalleryBar.
std::string ChartTextValuesPie;
std::string ChartTextValuesBar;
std::string ChartTextValuesAngle;
std::string ChartTextValuesStart;
std::string ChartTextValuesEnd;
std::string ChartTextValuesNextTask;
std::string ChartTextValuesRadius;
std::string ChartTextValuesEndX;
std::string ChartTextValuesEndY;
std::string ChartTextIndex;
std::string ChartTextText;
std::string ChartTextColors;
std::string ChartTextOther;
std::string ChartTextGalleryLine;
std::string ChartTextPoint;
std::string ChartTextGalleryArea;
std::string ChartTextGalleryBar;
// The default breaks into two lines at a \r, as do those of ChartTextGalleryHorizontalLine and
// ChartTextGalleryHorizontalArea. Code that compares or searches for these names must allow for
// the control character where a space might be expected.
std::string ChartTextGalleryHorizontalBar;
std::string ChartTextGalleryPie;
std::string ChartTextGalleryFastLine;
std::string ChartTextGalleryHorizontalLine;
std::string ChartTextStandard;
std::string ChartTextExtended;
std::string ChartTextArrow;
std::string ChartTextGantt;
std::string ChartTextShape;
std::string ChartTextBubble;
std::string ChartTextGalleryHorizontalArea;
std::string ChartTextSubGalleryStack;
std::string ChartTextSubGalleryNormal;
std::string ChartTextSubGalleryNoBorder;
std::string ChartTextSubGalleryDotted;
std::string ChartTextSubGalleryMarks;
std::string ChartTextSubGalleryStairs;
std::string ChartTextSubGalleryPoints;
std::string ChartTextSubGalleryHeight;
std::string ChartTextSubGalleryHollow;
std::string ChartTextSubGalleryPoint2D;
std::string ChartTextSubGalleryTriangle;
std::string ChartTextSubGalleryStar;
std::string ChartTextSubGalleryCircle;
std::string ChartTextSubGalleryDownTri;
std::string ChartTextSubGalleryCross;
std::string ChartTextSubGalleryDiamond;
std::string ChartTextSubGalleryNoLines;
// Ends in a literal percent sign, so it is plain text and not a format string.
std::string ChartTextSubGalleryStack100;
std::string ChartTextSubGalleryPyramid;
std::string ChartTextSubGalleryEllipse;
std::string ChartTextSubGalleryInvPyramid;
std::string ChartTextSubGallerySides;
std::string ChartTextSubGallerySideAll;
std::string ChartTextSubGalleryPatterns;
std::string ChartTextSubGalleryExploded;
std::string ChartTextSubGalleryShadow;
std::string ChartTextSubGallerySemiPie;
std::string ChartTextSubGalleryRectangle;
std::string ChartTextSubGalleryVertLine;
std::string ChartTextSubGalleryHorizLine;
std::string ChartTextSubGalleryLine;
std::string ChartTextSubGalleryCube;
std::string ChartTextSubGalleryDiagCross;
std::string ChartTextSubGalleryGradient;
std::string ChartTextSubGallerySelfStacked;
std::string ChartTextSubGalleryDarkBorder;
std::string ChartTextSubGalleryOutline;
std::string ChartTextFunctionAdd;
std::string ChartTextFunctionSubtract;
std::string ChartTextFunctionMultiply;
std::string ChartTextFunctionDivide;
std::string ChartTextFunctionHigh;
std::string ChartTextFunctionLow;
std::string ChartTextFunctionAverage;
// The default is the formula "y = f(x)" rather than the word custom; that word is in
// ChartTextCustom.
std::string ChartTextFunctionCustom;
std::string ChartTextFunctionMedian;
std::string ChartTextFunctionMode;
std::string ChartTextPieSampleCars;
std::string ChartTextPieSamplePhones;
std::string ChartTextPieSampleTables;
std::string ChartTextPieSampleMonitors;
std::string ChartTextPieSampleLamps;
std::string ChartTextPieSampleKeyboards;
std::string ChartTextPieSampleBikes;
std::string ChartTextPieSampleChairs;
std::string ChartTextGanttSampleDesign;
std::string ChartTextGanttSamplePrototyping;
std::string ChartTextGanttSampleDevelopment;
std::string ChartTextGanttSampleSales;
std::string ChartTextGanttSampleMarketing;
std::string ChartTextGanttSampleTesting;
std::string ChartTextGanttSampleManufac;
std::string ChartTextGanttSampleDebugging;
std::string ChartTextGanttSampleNewVersion;
std::string ChartTextGanttSampleBanking;
std::string ChartTextShapeSampleText;
std::string ChartTextShapeSampleNumber;
std::string ChartTextCircled;
// The %s takes the name of the thing being edited, so the text is incomplete until it has been
// formatted.
std::string ChartTextEditingTitle;
std::string ChartTextFunctions;
std::string ChartTextChangeSeriesTitle;
std::string ChartTextNewSeriesTitle;
std::string ChartTextDeleteConfirm;
// The ampersand marks the keyboard mnemonic, here the letter m. ChartTextValuesFormat marks the
// same letter, so the two captions compete for one key if they are visible together. Code that
// shows such a text outside a menu or control label has to strip the ampersand first.
std::string ChartTextDateTimeFormat;
std::string ChartTextValuesFormat;
std::string ChartTextMaximum;
std::string ChartTextMinimum;
// The %s stands in the middle of the phrase, which lets a translation move it to wherever its
// grammar needs the word.
std::string ChartTextDesiredIncrement;
std::string ChartTextIncorrectValue;
// Describes an input layout: a number of days, then a time. In hh:nn:ss the middle pair is the
// minutes, written nn as in Pascal date formats, where mm can mean the month.
std::string ChartTextEnterDaysTime;
std::string ChartTextApplyChanges;
std::string ChartTextSelectedSeries;
// This and ChartTextEditorHeight hold numbers as text, "414" and "347". Keeping them with the
// messages lets a language with longer captions change the size too, but a replacement must still
// convert to a number.
std::string ChartTextEditorWidth;
std::string ChartTextEditorHeight;
std::string ChartTextCopy;
std::string ChartTextClear;
std::string ChartTextBrowse;
std::string ChartTextTitle;
std::string ChartTextFooter;
std::string ChartTextPeriodRange;
std::string ChartTextSmallDots;
// The default ends with a space, which matters when another word is appended directly; trimming it
// would run the two words together.
std::string ChartTextCustom;
// Takes two integers, the current page first and the total second, as in "Page 2 of 5".
std::string ChartTextPageOf;
std::string ChartTextBytes;
std::string ChartTextNavigatorFirst;
std::string ChartTextNavigatorPrior;
// Plain "Next", unlike ChartTextNext, which has a mnemonic and an arrow. The two are not
// interchangeable.
std::string ChartTextNavigatorNext;
std::string ChartTextNavigatorLast;
std::string ChartTextNavigatorInsert;
std::string ChartTextNavigatorDelete;
std::string ChartTextNavigatorEdit;
std::string ChartTextNavigatorPost;
std::string ChartTextNavigatorCancel;
std::string ChartTextAll;
std::string ChartTextExportAsBitmap;
// Filter texts alternate description and pattern, separated by bars. A translation may change the
// description, but the number of bars and the patterns must stay as they are, or the dialog would
// pair them wrongly.
std::string ChartTextFilterBitmaps;
std::string ChartTextExportAsMetafile;
// Holds two description and pattern pairs, *.emf first and *.wmf second, so the filter index
// chosen in the dialog tells which of the two formats is wanted.
std::string ChartTextFilterEnhancedMetafiles;
std::string ChartTextExportNoPanel;
std::string ChartTextNoTempFolder;
std::string ChartTextMailError;
std::string ChartTextAddNewGroup;
std::string ChartTextChangeGroupName;
std::string ChartTextGroupName;
std::string ChartText2D;
// The space, tab, colon and custom delimiter filters share the pattern *.txt, and only the comma
// one uses *.csv. The extension of the chosen file therefore cannot tell which delimiter to use;
// that has to come from the selected filter.
std::string ChartTextFilterSpaceDelimitedTextFiles;
std::string ChartTextFilterTabDelimitedTextFiles;
std::string ChartTextFilterCommaDelimitedTextFiles;
std::string ChartTextFilterColonDelimitedTextFiles;
std::string ChartTextFilterCustomDelimitedTextFiles;
std::string ChartTextFilterXMLFiles;
std::string ChartTextFilterHTMLFiles;
std::string ChartTextFilterMicrosoftExcelFiles;
std::string ChartTextOrthoRight;
std::string ChartTextOrthoLeft;
std::string ChartText3DFront;
std::string ChartText3DRight;
std::string ChartText3DLeft;
std::string ChartTextSubTitle;
std::string ChartTextSubFoot;
std::string ChartTextTest;
std::string ChartTextLegendColorWidth;
std::string ChartTextColorDepth;
std::string ChartTextExponentFormat;
std::string ChartTextAxisTitle;
std::string ChartTextAxisLabels;
// The limits 0 and 60 are written into the default itself instead of being placeholders, so a
// change of the permitted range means changing this text too.
std::string ChartTextRefreshInterval;
std::string ChartTextParentChartNotSelf;
std::string ChartTextFontCourierNew;
std::string ChartTextEditChart;
std::string ChartTextPrintPreview;
std::string ChartTextExportChart;
std::string ChartTextCustomAxes;
std::string ChartTextInvalidEditorClass;
std::string ChartTextNoEditorDialog;
std::string ChartTextFinish;
std::string ChartTextNext;
std::string ChartTextDateTime;
std::string ChartTextDefault;
std::string ChartTextRefreshData;
std::string ChartTextNone;
// The braces are part of the text: they are Pascal comment delimiters, so the whole string can be
// put into Pascal source as a comment. A translation must keep them. The same goes for
// ChartTextPublicDeclarations.
std::string ChartTextPrivateDeclarations;
std::string ChartTextPublicDeclarations;
std::string ChartTextAboutMenu;
std::string ChartTextAdditional;
std::string ChartTextDataControls;
std::string ChartTextQReport;
std::string ChartTextDataset;
// The caption form of ChartTextDataset, with a mnemonic and a colon. Use the other one where the
// bare word is needed.
std::string ChartTextDatasetLabel;
std::string ChartTextSingleRecord;
std::string ChartTextDataSource;
std::string ChartTextSummary;
std::string ChartTextBusiness;
std::string ChartTextWizard;
std::string ChartTextCloseWizard;
std::string ChartTextFieldNotExist;
std::string ChartTextLegend;
std::string ChartTextPeriod;
std::string ChartTextCalculateEvery;
std::string ChartTextChartAxes;
std::string ChartTextChartAxesDescription;
std::string ChartTextChartWalls;
std::string ChartTextChartWallsDescription;
std::string ChartTextChartTitles;
std::string ChartTextChartTitlesDescription;
std::string ChartTextChart3D;
std::string ChartTextChart3DDescription;
std::string ChartTextSeriesMenu;
std::string ChartTextFilled;
std::string ChartTextNoTempFile;
std::string ChartTextNoSeriesSelected;
std::string ChartTextChartDownloadError;
std::string ChartTextSeriesDownloadError;
std::string ChartTextExportAsJPEG;
std::string ChartTextFilterJPEGFiles;
std::string ChartTextExportAsGIF;
std::string ChartTextFilterGIFFiles;
std::string ChartTextExportAsPNG;
std::string ChartTextFilterPNGFiles;
std::string ChartTextExportAsPCX;
std::string ChartTextFilterPCXFiles;
std::string ChartTextExportAsVMLHTM;
// Uses the same pattern, *.htm, as ChartTextFilterHTMLFiles, so the two kinds of file cannot be
// told apart by extension.
std::string ChartTextFilterVMLFiles;
std::string ChartTextLanguage;
std::string ChartTextSaveConfirm;
std::string ChartTextProperty;
std::string ChartTextValue;
std::string ChartTextYes;
std::string ChartTextNo;
std::string ChartTextImage;
std::string ChartTextExportAsPDF;
std::string ChartTextFilterPDFFiles;
std::string ChartTextExportAsPostScript;
std::string ChartTextFilterPostScriptFiles;
std::string ChartTextSelectDatabaseFolder;
std::string ChartTextAlias;
std::string ChartTextConnection;
std::string ChartTextApply;
std::string ChartTextOptions;
std::string ChartTextExportAsSVG;
std::string ChartTextFilterSVGFiles;

namespace {

// Each row gives the variable's name as text, the address of the variable and its default. A null
// default means that ComposedText supplies the text, so such a row also needs a branch there. Row
// order does not affect the result, since the composed texts depend on the extension and not on
// other rows, but it is the order that users of ChartMessageTable see. If two rows pointed to the
// same variable, the later one would win. Keep the name spelled exactly like the variable, as
// nothing here checks that they agree.
const TChartMessage kMessageTable[] = {
    {"ChartTextAboutLine", &ChartTextAboutLine, "Plotwise chart engine of Lumetra"},
    {"ChartTextInvalidChartFile", &ChartTextInvalidChartFile, nullptr},
    {"ChartTextWrongChartFile", &ChartTextWrongChartFile, nullptr},
    {"ChartTextEmptyChartFile", &ChartTextEmptyChartFile, nullptr},
    {"ChartTextChartFilesFilter", &ChartTextChartFilesFilter, nullptr},
    {"ChartTextLegendFirstValue", &ChartTextLegendFirstValue, "First Legend Value must be > 0"},
    {"ChartTextNoParentChart", &ChartTextNoParentChart, "No ParentChart to validate DataSource"},
    {"ChartTextNoValidDataSource", &ChartTextNoValidDataSource, "No valid DataSource: %s"},
    {"ChartTextSampleValuesCount", &ChartTextSampleValuesCount, "FillSampleValues NumValues must be > 0"},
    {"ChartTextDateTimeNotLogarithmic", &ChartTextDateTimeNotLogarithmic,
     "DateTime Axis cannot be Logarithmic"},
    {"ChartTextLogarithmicMinMax", &ChartTextLogarithmicMinMax,
     "Logarithmic Axis Min and Max values should be >= 0"},
    {"ChartTextLabelsSeparation", &ChartTextLabelsSeparation, "Labels Separation % must be greater than 0"},
    {"ChartTextAxisIncrement", &ChartTextAxisIncrement, "Axis increment must be >= 0"},
    {"ChartTextAxisMinimum", &ChartTextAxisMinimum, "Axis Minimum Value must be <= Maximum"},
    {"ChartTextAxisMaximum", &ChartTextAxisMaximum, "Axis Maximum Value must be >= Minimum"},
    {"ChartTextLogarithmicBase", &ChartTextLogarithmicBase, "Axis Logarithmic Base should be <> 1 and > 0"},
    {"ChartTextMaxPointsPerPage", &ChartTextMaxPointsPerPage, "MaxPointsPerPage must be >= 0"},
    {"ChartTextChart3DPercent", &ChartTextChart3DPercent, "3D effect percent must be between %d and %d"},
    {"ChartTextCircularDependence", &ChartTextCircularDependence,
     "Circular Series dependences are not allowed"},
    {"ChartTextSeriesDelete", &ChartTextSeriesDelete,
     "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
    {"ChartTextPointerSize", &ChartTextPointerSize, "Pointer size must be greater than zero"},
    {"ChartTextFunctionPeriod", &ChartTextFunctionPeriod, "Function Period should be >= 0"},
    {"ChartTextFunctionGroups", &ChartTextFunctionGroups, "Function Period makes more than %d groups"},
    {"ChartTextValueFormat", &ChartTextValueFormat, "#,##0.###"},
    {"ChartTextPercentFormat", &ChartTextPercentFormat, "##0.## %"},
    {"ChartTextPercentOf", &ChartTextPercentOf, "%s of %s"},
    {"ChartTextPercentOfTwoLines", &ChartTextPercentOfTwoLines, "%s\rof %s"},
    {"ChartTextDefaultFontName", &ChartTextDefaultFontName, "Arial"},
    {"ChartTextDefaultFontSize", &ChartTextDefaultFontSize, "8"},
    {"ChartTextTopAxis", &ChartTextTopAxis, "Top Axis"},
    {"ChartTextBottomAxis", &ChartTextBottomAxis, "Bottom Axis"},
    {"ChartTextLeftAxis", &ChartTextLeftAxis, "Left Axis"},
    {"ChartTextRightAxis", &ChartTextRightAxis, "Right Axis"},
    {"ChartTextDepthRight", &ChartTextDepthRight, "Depth Right"},
    {"ChartTextDepthTop", &ChartTextDepthTop, "Depth Top"},
    {"ChartTextSeries", &ChartTextSeries, "Series"},
    {"ChartTextValuesX", &ChartTextValuesX, "X"},
    {"ChartTextValuesY", &ChartTextValuesY, "Y"},
    {"ChartTextValuesPie", &ChartTextValuesPie, "Pie"},
    {"ChartTextValuesBar", &ChartTextValuesBar, "Bar"},
    {"ChartTextValuesAngle", &ChartTextValuesAngle, "Angle"},
    {"ChartTextValuesStart", &ChartTextValuesStart, "Start"},
    {"ChartTextValuesEnd", &ChartTextValuesEnd, "End"},
    {"ChartTextValuesNextTask", &ChartTextValuesNextTask, "NextTask"},
    {"ChartTextValuesRadius", &ChartTextValuesRadius, "Radius"},
    {"ChartTextValuesEndX", &ChartTextValuesEndX, "EndX"},
    {"ChartTextValuesEndY", &ChartTextValuesEndY, "EndY"},
    {"ChartTextIndex", &ChartTextIndex, "Index"},
    {"ChartTextText", &ChartTextText, "Text"},
    {"ChartTextColors", &ChartTextColors, "Colors"},
    {"ChartTextOther", &ChartTextOther, "Other"},
    {"ChartTextGalleryLine", &ChartTextGalleryLine, "Line"},
    {"ChartTextPoint", &ChartTextPoint, "Point"},
    {"ChartTextGalleryArea", &ChartTextGalleryArea, "Area"},
    {"ChartTextGalleryBar", &ChartTextGalleryBar, "Bar"},
    {"ChartTextGalleryHorizontalBar", &ChartTextGalleryHorizontalBar, "Horizontal\rBar"},
    {"ChartTextGalleryPie", &ChartTextGalleryPie, "Pie"},
    {"ChartTextGalleryFastLine", &ChartTextGalleryFastLine, "Fast Line"},
    {"ChartTextGalleryHorizontalLine", &ChartTextGalleryHorizontalLine, "Horizontal\rLine"},
    {"ChartTextStandard", &ChartTextStandard, "Standard"},
    {"ChartTextExtended", &ChartTextExtended, "Extended"},
    {"ChartTextArrow", &ChartTextArrow, "Arrow"},
    {"ChartTextGantt", &ChartTextGantt, "Gantt"},
    {"ChartTextShape", &ChartTextShape, "Shape"},
    {"ChartTextBubble", &ChartTextBubble, "Bubble"},
    {"ChartTextGalleryHorizontalArea", &ChartTextGalleryHorizontalArea, "Horizontal\rArea"},
    {"ChartTextSubGalleryStack", &ChartTextSubGalleryStack, "Stack"},
    {"ChartTextSubGalleryNormal", &ChartTextSubGalleryNormal, "Normal"},
    {"ChartTextSubGalleryNoBorder", &ChartTextSubGalleryNoBorder, "No Border"},
    {"ChartTextSubGalleryDotted", &ChartTextSubGalleryDotted, "Dotted"},
    {"ChartTextSubGalleryMarks", &ChartTextSubGalleryMarks, "Marks"},
    {"ChartTextSubGalleryStairs", &ChartTextSubGalleryStairs, "Stairs"},
    {"ChartTextSubGalleryPoints", &ChartTextSubGalleryPoints, "Points"},
    {"ChartTextSubGalleryHeight", &ChartTextSubGalleryHeight, "Height"},
    {"ChartTextSubGalleryHollow", &ChartTextSubGalleryHollow, "Hollow"},
    {"ChartTextSubGalleryPoint2D", &ChartTextSubGalleryPoint2D, "Point 2D"},
    {"ChartTextSubGalleryTriangle", &ChartTextSubGalleryTriangle, "Triangle"},
    {"ChartTextSubGalleryStar", &ChartTextSubGalleryStar, "Star"},
    {"ChartTextSubGalleryCircle", &ChartTextSubGalleryCircle, "Circle"},
    {"ChartTextSubGalleryDownTri", &ChartTextSubGalleryDownTri, "Down Tri."},
    {"ChartTextSubGalleryCross", &ChartTextSubGalleryCross, "Cross"},
    {"ChartTextSubGalleryDiamond", &ChartTextSubGalleryDiamond, "Diamond"},
    {"ChartTextSubGalleryNoLines", &ChartTextSubGalleryNoLines, "No Lines"},
    {"ChartTextSubGalleryStack100", &ChartTextSubGalleryStack100, "Stack 100%"},
    {"ChartTextSubGalleryPyramid", &ChartTextSubGalleryPyramid, "Pyramid"},
    {"ChartTextSubGalleryEllipse", &ChartTextSubGalleryEllipse, "Ellipse"},
    {"ChartTextSubGalleryInvPyramid", &ChartTextSubGalleryInvPyramid, "Inv. Pyramid"},
    {"ChartTextSubGallerySides", &ChartTextSubGallerySides, "Sides"},
    {"ChartTextSubGallerySideAll", &ChartTextSubGallerySideAll, "Side All"},
    {"ChartTextSubGalleryPatterns", &ChartTextSubGalleryPatterns, "Patterns"},
    {"ChartTextSubGalleryExploded", &ChartTextSubGalleryExploded, "Exploded"},
    {"ChartTextSubGalleryShadow", &ChartTextSubGalleryShadow, "Shadow"},
    {"ChartTextSubGallerySemiPie", &ChartTextSubGallerySemiPie, "Semi Pie"},
    {"ChartTextSubGalleryRectangle", &ChartTextSubGalleryRectangle, "Rectangle"},
    {"ChartTextSubGalleryVertLine", &ChartTextSubGalleryVertLine, "Vert.Line"},
    {"ChartTextSubGalleryHorizLine", &ChartTextSubGalleryHorizLine, "Horiz.Line"},
    {"ChartTextSubGalleryLine", &ChartTextSubGalleryLine, "Line"},
    {"ChartTextSubGalleryCube", &ChartTextSubGalleryCube, "Cube"},
    {"ChartTextSubGalleryDiagCross", &ChartTextSubGalleryDiagCross, "Diag.Cross"},
    {"ChartTextSubGalleryGradient", &ChartTextSubGalleryGradient, "Gradient"},
    {"ChartTextSubGallerySelfStacked", &ChartTextSubGallerySelfStacked, "Self Stacked"},
    {"ChartTextSubGalleryDarkBorder", &ChartTextSubGalleryDarkBorder, "Dark Border"},
    {"ChartTextSubGalleryOutline", &ChartTextSubGalleryOutline, "Outline"},
    {"ChartTextFunctionAdd", &ChartTextFunctionAdd, "Add"},
    {"ChartTextFunctionSubtract", &ChartTextFunctionSubtract, "Subtract"},
    {"ChartTextFunctionMultiply", &ChartTextFunctionMultiply, "Multiply"},
    {"ChartTextFunctionDivide", &ChartTextFunctionDivide, "Divide"},
    {"ChartTextFunctionHigh", &ChartTextFunctionHigh, "High"},
    {"ChartTextFunctionLow", &ChartTextFunctionLow, "Low"},
    {"ChartTextFunctionAverage", &ChartTextFunctionAverage, "Average"},
    {"ChartTextFunctionCustom", &ChartTextFunctionCustom, "y = f(x)"},
    {"ChartTextFunctionMedian", &ChartTextFunctionMedian, "Median"},
    {"ChartTextFunctionMode", &ChartTextFunctionMode, "Mode"},
    {"ChartTextPieSampleCars", &ChartTextPieSampleCars, "Cars"},
    {"ChartTextPieSamplePhones", &ChartTextPieSamplePhones, "Phones"},
    {"ChartTextPieSampleTables", &ChartTextPieSampleTables, "Tables"},
    {"ChartTextPieSampleMonitors", &ChartTextPieSampleMonitors, "Monitors"},
    {"ChartTextPieSampleLamps", &ChartTextPieSampleLamps, "Lamps"},
    {"ChartTextPieSampleKeyboards", &ChartTextPieSampleKeyboards, "Keyboards"},
    {"ChartTextPieSampleBikes", &ChartTextPieSampleBikes, "Bikes"},
    {"ChartTextPieSampleChairs", &ChartTextPieSampleChairs, "Chairs"},
    {"ChartTextGanttSampleDesign", &ChartTextGanttSampleDesign, "Design"},
    {"ChartTextGanttSamplePrototyping", &ChartTextGanttSamplePrototyping, "Prototyping"},
    {"ChartTextGanttSampleDevelopment", &ChartTextGanttSampleDevelopment, "Development"},
    {"ChartTextGanttSampleSales", &ChartTextGanttSampleSales, "Sales"},
    {"ChartTextGanttSampleMarketing", &ChartTextGanttSampleMarketing, "Marketing"},
    {"ChartTextGanttSampleTesting", &ChartTextGanttSampleTesting, "Testing"},
    {"ChartTextGanttSampleManufac", &ChartTextGanttSampleManufac, "Manufac."},
    {"ChartTextGanttSampleDebugging", &ChartTextGanttSampleDebugging, "Debugging"},
    {"ChartTextGanttSampleNewVersion", &ChartTextGanttSampleNewVersion, "New Version"},
    {"ChartTextGanttSampleBanking", &ChartTextGanttSampleBanking, "Banking"},
    {"ChartTextShapeSampleText", &ChartTextShapeSampleText, "abc"},
    {"ChartTextShapeSampleNumber", &ChartTextShapeSampleNumber, "123"},
    {"ChartTextCircled", &ChartTextCircled, "Circled"},
    {"ChartTextEditingTitle", &ChartTextEditingTitle, "Editing %s"},
    {"ChartTextFunctions", &ChartTextFunctions, "Functions"},
    {"ChartTextChangeSeriesTitle", &ChartTextChangeSeriesTitle, "Change Series Title"},
    {"ChartTextNewSeriesTitle", &ChartTextNewSeriesTitle, "New Series Title:"},
    {"ChartTextDeleteConfirm", &ChartTextDeleteConfirm, "Delete %s ?"},
    {"ChartTextDateTimeFormat", &ChartTextDateTimeFormat, "DateTime For&mat:"},
    {"ChartTextValuesFormat", &ChartTextValuesFormat, "Values For&mat:"},
    {"ChartTextMaximum", &ChartTextMaximum, "Maximum"},
    {"ChartTextMinimum", &ChartTextMinimum, "Minimum"},
    {"ChartTextDesiredIncrement", &ChartTextDesiredIncrement, "Desired %s Increment"},
    {"ChartTextIncorrectValue", &ChartTextIncorrectValue, "Incorrect value. Reason: %s"},
    {"ChartTextEnterDaysTime", &ChartTextEnterDaysTime, "Enter [Number of Days] [hh:nn:ss]"},
    {"ChartTextApplyChanges", &ChartTextApplyChanges, "Apply Changes ?"},
    {"ChartTextSelectedSeries", &ChartTextSelectedSeries, "(Selected Series)"},
    {"ChartTextEditorWidth", &ChartTextEditorWidth, "414"},
    {"ChartTextEditorHeight", &ChartTextEditorHeight, "347"},
    {"ChartTextCopy", &ChartTextCopy, "Copy"},
    {"ChartTextClear", &ChartTextClear, "Clea&r"},
    {"ChartTextBrowse", &ChartTextBrowse, "B&rowse..."},
    {"ChartTextTitle", &ChartTextTitle, "Title"},
    {"ChartTextFooter", &ChartTextFooter, "Footer"},
    {"ChartTextPeriodRange", &ChartTextPeriodRange, "Period range"},
    {"ChartTextSmallDots", &ChartTextSmallDots, "Small Dots"},
    {"ChartTextCustom", &ChartTextCustom, "Custom "},
    {"ChartTextPageOf", &ChartTextPageOf, "Page %d of %d"},
    {"ChartTextBytes", &ChartTextBytes, "%d bytes"},
    {"ChartTextNavigatorFirst", &ChartTextNavigatorFirst, "First"},
    {"ChartTextNavigatorPrior", &ChartTextNavigatorPrior, "Prior"},
    {"ChartTextNavigatorNext", &ChartTextNavigatorNext, "Next"},
    {"ChartTextNavigatorLast", &ChartTextNavigatorLast, "Last"},
    {"ChartTextNavigatorInsert", &ChartTextNavigatorInsert, "Insert"},
    {"ChartTextNavigatorDelete", &ChartTextNavigatorDelete, "Delete"},
    {"ChartTextNavigatorEdit", &ChartTextNavigatorEdit, "Edit"},
    {"ChartTextNavigatorPost", &ChartTextNavigatorPost, "Post"},
    {"ChartTextNavigatorCancel", &ChartTextNavigatorCancel, "Cancel"},
    {"ChartTextAll", &ChartTextAll, "(all)"},
    {"ChartTextExportAsBitmap", &ChartTextExportAsBitmap, "as &Bitmap"},
    {"ChartTextFilterBitmaps", &ChartTextFilterBitmaps, "Bitmaps (*.bmp)|*.bmp"},
    {"ChartTextExportAsMetafile", &ChartTextExportAsMetafile, "as &Metafile"},
    {"ChartTextFilterEnhancedMetafiles", &ChartTextFilterEnhancedMetafiles,
     "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"},
    {"ChartTextExportNoPanel", &ChartTextExportNoPanel, "Panel property is not set in Export format"},
    {"ChartTextNoTempFolder", &ChartTextNoTempFolder, "Can not find Temp folder"},
    {"ChartTextMailError", &ChartTextMailError, "Can not email Plotwise. Mapi Error: %d"},
    {"ChartTextAddNewGroup", &ChartTextAddNewGroup, "Add new group"},
    {"ChartTextChangeGroupName", &ChartTextChangeGroupName, "Change group name"},
    {"ChartTextGroupName", &ChartTextGroupName, "Group name:"},
    {"ChartText2D", &ChartText2D, "2D"},
    {"ChartTextFilterSpaceDelimitedTextFiles", &ChartTextFilterSpaceDelimitedTextFiles,
     "Space delimited text files (*.txt)|*.txt"},
    {"ChartTextFilterTabDelimitedTextFiles", &ChartTextFilterTabDelimitedTextFiles,
     "Tab delimited text files (*.txt)|*.txt"},
    {"ChartTextFilterCommaDelimitedTextFiles", &ChartTextFilterCommaDelimitedTextFiles,
     "Comma delimited text files (*.csv)|*.csv"},
    {"ChartTextFilterColonDelimitedTextFiles", &ChartTextFilterColonDelimitedTextFiles,
     "Colon delimited text files (*.txt)|*.txt"},
    {"ChartTextFilterCustomDelimitedTextFiles", &ChartTextFilterCustomDelimitedTextFiles,
     "Custom delimited text files (*.txt)|*.txt"},
    {"ChartTextFilterXMLFiles", &ChartTextFilterXMLFiles, "XML files (*.xml)|*.xml"},
    {"ChartTextFilterHTMLFiles", &ChartTextFilterHTMLFiles, "HTML files (*.htm)|*.htm"},
    {"ChartTextFilterMicrosoftExcelFiles", &ChartTextFilterMicrosoftExcelFiles,
     "Microsoft Excel files (*.xls)|*.xls"},
    {"ChartTextOrthoRight", &ChartTextOrthoRight, "Ortho Right"},
    {"ChartTextOrthoLeft", &ChartTextOrthoLeft, "Ortho Left"},
    {"ChartText3DFront", &ChartText3DFront, "3D Front"},
    {"ChartText3DRight", &ChartText3DRight, "3D Right"},
    {"ChartText3DLeft", &ChartText3DLeft, "3D Left"},
    {"ChartTextSubTitle", &ChartTextSubTitle, "SubTitle"},
    {"ChartTextSubFoot", &ChartTextSubFoot, "SubFoot"},
    {"ChartTextTest", &ChartTextTest, "Test..."},
    {"ChartTextLegendColorWidth", &ChartTextLegendColorWidth, "Color Width"},
    {"ChartTextColorDepth", &ChartTextColorDepth, "Color Depth"},
    {"ChartTextExponentFormat", &ChartTextExponentFormat, "Exponent Format"},
    {"ChartTextAxisTitle", &ChartTextAxisTitle, "Axis Title"},
    {"ChartTextAxisLabels", &ChartTextAxisLabels, "Axis Labels"},
    {"ChartTextRefreshInterval", &ChartTextRefreshInterval, "Refresh interval must be between 0 and 60"},
    {"ChartTextParentChartNotSelf", &ChartTextParentChartNotSelf, "ParentChart cannot be the chart itself"},
    {"ChartTextFontCourierNew", &ChartTextFontCourierNew, "Courier New"},
    {"ChartTextEditChart", &ChartTextEditChart, "E&dit Chart..."},
    {"ChartTextPrintPreview", &ChartTextPrintPreview, "&Print Preview..."},
    {"ChartTextExportChart", &ChartTextExportChart, "E&xport Chart..."},
    {"ChartTextCustomAxes", &ChartTextCustomAxes, "Custom Axes..."},
    {"ChartTextInvalidEditorClass", &ChartTextInvalidEditorClass, "Invalid editor class: %s"},
    {"ChartTextNoEditorDialog", &ChartTextNoEditorDialog, "No editor dialog for %s"},
    {"ChartTextFinish", &ChartTextFinish, "&Finish"},
    {"ChartTextNext", &ChartTextNext, "&Next >"},
    {"ChartTextDateTime", &ChartTextDateTime, "DateTime"},
    {"ChartTextDefault", &ChartTextDefault, "Default"},
    {"ChartTextRefreshData", &ChartTextRefreshData, "&Refresh Data"},
    {"ChartTextNone", &ChartTextNone, "(none)"},
    {"ChartTextPrivateDeclarations", &ChartTextPrivateDeclarations, "{ Private declarations }"},
    {"ChartTextPublicDeclarations", &ChartTextPublicDeclarations, "{ Public declarations }"},
    {"ChartTextAboutMenu", &ChartTextAboutMenu, "Abo&ut Plotwise..."},
    {"ChartTextAdditional", &ChartTextAdditional, "Additional"},
    {"ChartTextDataControls", &ChartTextDataControls, "Data Controls"},
    {"ChartTextQReport", &ChartTextQReport, "QReport"},
    {"ChartTextDataset", &ChartTextDataset, "Dataset"},
    {"ChartTextDatasetLabel", &ChartTextDatasetLabel, "&Dataset:"},
    {"ChartTextSingleRecord", &ChartTextSingleRecord, "Single Record"},
    {"ChartTextDataSource", &ChartTextDataSource, "DataSource"},
    {"ChartTextSummary", &ChartTextSummary, "Summary"},
    {"ChartTextBusiness", &ChartTextBusiness, "Business"},
    {"ChartTextWizard", &ChartTextWizard, "Plotwise Chart Wizard"},
    {"ChartTextCloseWizard", &ChartTextCloseWizard, "&Close"},
    {"ChartTextFieldNotExist", &ChartTextFieldNotExist, "Field %s does not exist"},
    {"ChartTextLegend", &ChartTextLegend, "Legend"},
    {"ChartTextPeriod", &ChartTextPeriod, "Period"},
    {"ChartTextCalculateEvery", &ChartTextCalculateEvery, "Calculate every:"},
    {"ChartTextChartAxes", &ChartTextChartAxes, "Chart Axes"},
    {"ChartTextChartAxesDescription", &ChartTextChartAxesDescription,
     "Shows and hides the axes of the chart"},
    {"ChartTextChartWalls", &ChartTextChartWalls, "Chart Walls"},
    {"ChartTextChartWallsDescription", &ChartTextChartWallsDescription,
     "Shows and hides the walls of the chart"},
    {"ChartTextChartTitles", &ChartTextChartTitles, "Chart Titles"},
    {"ChartTextChartTitlesDescription", &ChartTextChartTitlesDescription,
     "Shows and hides the titles of the chart"},
    {"ChartTextChart3D", &ChartTextChart3D, "Chart 3D"},
    {"ChartTextChart3DDescription", &ChartTextChart3DDescription, "Switches the chart between 2D and 3D"},
    {"ChartTextSeriesMenu", &ChartTextSeriesMenu, "&Series"},
    {"ChartTextFilled", &ChartTextFilled, "Filled"},
    {"ChartTextNoTempFile", &ChartTextNoTempFile, "Can not create a temporary file"},
    {"ChartTextNoSeriesSelected", &ChartTextNoSeriesSelected, "No series selected"},
    {"ChartTextChartDownloadError", &ChartTextChartDownloadError, "Error downloading the chart: %s"},
    {"ChartTextSeriesDownloadError", &ChartTextSeriesDownloadError, "Error downloading the series data: %s"},
    {"ChartTextExportAsJPEG", &ChartTextExportAsJPEG, "as &JPEG"},
    {"ChartTextFilterJPEGFiles", &ChartTextFilterJPEGFiles, "JPEG files (*.jpg)|*.jpg"},
    {"ChartTextExportAsGIF", &ChartTextExportAsGIF, "as &GIF"},
    {"ChartTextFilterGIFFiles", &ChartTextFilterGIFFiles, "GIF files (*.gif)|*.gif"},
    {"ChartTextExportAsPNG", &ChartTextExportAsPNG, "as &PNG"},
    {"ChartTextFilterPNGFiles", &ChartTextFilterPNGFiles, "PNG files (*.png)|*.png"},
    {"ChartTextExportAsPCX", &ChartTextExportAsPCX, "as PC&X"},
    {"ChartTextFilterPCXFiles", &ChartTextFilterPCXFiles, "PCX files (*.pcx)|*.pcx"},
    {"ChartTextExportAsVMLHTM", &ChartTextExportAsVMLHTM, "as &VML (HTM)"},
    {"ChartTextFilterVMLFiles", &ChartTextFilterVMLFiles, "VML files (*.htm)|*.htm"},
    {"ChartTextLanguage", &ChartTextLanguage, "Language..."},
    {"ChartTextSaveConfirm", &ChartTextSaveConfirm, "Save changes to %s?"},
    {"ChartTextProperty", &ChartTextProperty, "Property"},
    {"ChartTextValue", &ChartTextValue, "Value"},
    {"ChartTextYes", &ChartTextYes, "Yes"},
    {"ChartTextNo", &ChartTextNo, "No"},
    {"ChartTextImage", &ChartTextImage, "(image)"},
    {"ChartTextExportAsPDF", &ChartTextExportAsPDF, "as P&DF"},
    {"ChartTextFilterPDFFiles", &ChartTextFilterPDFFiles, "PDF files (*.pdf)|*.pdf"},
    {"ChartTextExportAsPostScript", &ChartTextExportAsPostScript, "as PostScr&ipt"},
    {"ChartTextFilterPostScriptFiles", &ChartTextFilterPostScriptFiles, "PostScript files (*.eps)|*.eps"},
    {"ChartTextSelectDatabaseFolder", &ChartTextSelectDatabaseFolder, "Select a database folder"},
    {"ChartTextAlias", &ChartTextAlias, "&Alias:"},
    {"ChartTextConnection", &ChartTextConnection, "&Connection:"},
    {"ChartTextApply", &ChartTextApply, "&Apply"},
    {"ChartTextOptions", &ChartTextOptions, "Options"},
    {"ChartTextExportAsSVG", &ChartTextExportAsSVG, "as &SVG"},
    {"ChartTextFilterSVGFiles", &ChartTextFilterSVGFiles, "SVG files (*.svg)|*.svg"},
};

// Supplies the text for rows without a literal. It compares addresses and not contents, because
// while the table is being filled these strings are still empty and could not be told apart by
// value. The result is returned rather than stored; the constructor below assigns it to the
// variable.
std::string ComposedText(const std::string* Variable) {
    // With the extension "plv" this gives "Invalid Chart in *.plv file". The concatenation
    // compiles because ChartFileExtension is a std::string; two bare literals could not be joined
    // with +.
    if (Variable == &ChartTextInvalidChartFile)
        return "Invalid Chart in *." + ChartFileExtension + " file";
    if (Variable == &ChartTextWrongChartFile)
        return "Wrong *." + ChartFileExtension + " file format";
    if (Variable == &ChartTextEmptyChartFile)
        return "Empty *." + ChartFileExtension + " file";
    // Puts a description in front of the bar-separated filter, so the whole text is a complete
    // pair: a description ending in "(*.plv)" before the bar and "*.plv" after it. Going through
    // ChartFileFilter keeps this text and direct callers of that function in the same form.
    if (Variable == &ChartTextChartFilesFilter)
        return "Plotwise files " + ChartFileFilter();
    // Reached for an address that has no branch above. A new row with a null default but no branch
    // therefore ends up as an empty text, without an error.
    return {};
}

// Fills the table when the program starts and empties it when the program ends, so that a late reader
// finds an empty text rather than a destroyed one.
struct TMessageTableUnit {
    // Runs during static initialisation, before main in an ordinary program. Within this file the
    // strings are already constructed by then, as they are defined earlier. The order between
    // translation units is not fixed, so a global initialiser elsewhere must not rely on these
    // texts. An exception here, such as a failed allocation, would end the program, since nothing
    // can catch it.
    TMessageTableUnit() {
        // The null test has to come before the conversion, because building a std::string from a
        // null pointer is undefined. Assigning through m.Variable works although the row is const:
        // the row's pointer is fixed, but the string it points to is not.
        for (const TChartMessage& m : kMessageTable)
            *m.Variable = m.Text ? std::string(m.Text) : ComposedText(m.Variable);
    }
    // Static objects are destroyed in reverse order of construction, so this runs before the
    // strings above are destroyed and clear() still acts on live objects. It also discards texts
    // replaced at run time, not just the defaults.
    ~TMessageTableUnit() {
        for (const TChartMessage& m : kMessageTable)
            m.Variable->clear();
    }
};

// The object has no other use than its constructor and destructor, so it looks unreferenced, but
// removing it would leave the table's texts empty. It must stay below the strings,
// ChartFileExtension and kMessageTable: that position makes it the last to be constructed and the
// first to be destroyed among them.
const TMessageTableUnit MessageTableUnit;

} // namespace

// Gives other code access to the table, which is otherwise private to this file. The span is a
// view and not a copy; it stays valid for the life of the program because the array is static.
// Callers cannot change the rows, but they can assign to the strings through Variable, for
// instance to install a translation looked up by name. They must check Text for null, as it is in
// the four composed rows, and it keeps the English default even after the variable has been
// changed.
std::span<const TChartMessage> ChartMessageTable() {
    return kMessageTable;
}

} // namespace chart
