import QtQuick
import QtTest
import Cardloom

// cardloom:// links opened in a running frame: cards, tags, and links that name nothing or are
// not ours.
TestCase {
    id: testCase
    name: "Links"
    width: 500
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy { id: messages; target: UserMessages; signalName: "messageRequested" }
    SignalSpy { id: cardOpened; target: LinkHandler; signalName: "cardOpened" }
    SignalSpy { id: tagOpened; target: LinkHandler; signalName: "tagOpened" }

    function init() {
        Router.backToHome()
        TestData.clearCards()
        messages.clear()
        cardOpened.clear()
        tagOpened.clear()
    }

    function test_cardLinkOpensTheCard() {
        const app = createTemporaryObject(appComponent, testCase)
        const stack = findChild(app, "navigationStack")
        const id = TestData.addCard("Linked card", "linked body")
        LinkHandler.handleDeepLink("cardloom://cards?id=" + id)
        compare(cardOpened.count, 1)
        compare(cardOpened.signalArguments[0][0], id)
        tryVerify(() => stack.currentItem.objectName === "cardViewScreen" && !stack.busy)
        compare(stack.currentItem.controller.cardId, id)
        compare(Router.currentRoute, "/card_view")
        compare(messages.count, 0)
    }

    function test_tagLink() {
        createTemporaryObject(appComponent, testCase)
        const tagId = TestData.addTaggedCard("Tagged card", "reading")
        verify(tagId.length > 0)
        LinkHandler.handleDeepLink("cardloom://tags?id=" + tagId)
        compare(tagOpened.count, 1)
        compare(tagOpened.signalArguments[0][1], "reading")
        compare(messages.count, 0)
    }

    // Links that open nothing: a message where they name a card or tag that is not there,
    // silence where they are not links of ours; the screen stays.
    function test_linksThatOpenNothing_data() {
        const longId = "a".repeat(100000)
        return [
            { tag: "unknown card", link: "cardloom://cards?id=NoSuchCardId12345678", message: "Card not found" },
            { tag: "unknown tag", link: "cardloom://tags?id=NoSuchTagId123456789", message: "Tag not found" },
            { tag: "SQL in the id", link: "cardloom://cards?id=x'%20OR%20'1'='1", message: "Card not found" },
            { tag: "SQL, tag", link: "cardloom://tags?id=1;DROP%20TABLE%20tag_rows;--", message: "Tag not found" },
            { tag: "path in the id", link: "cardloom://cards?id=../../etc/passwd", message: "Card not found" },
            { tag: "very long id", link: "cardloom://cards?id=" + longId, message: "Card not found" },
            { tag: "empty id", link: "cardloom://cards?id=", message: "Card not found" },
            { tag: "no id", link: "cardloom://cards", message: "" },
            { tag: "other parameter", link: "cardloom://cards?card=abc", message: "" },
            { tag: "another host", link: "cardloom://projects?id=abc", message: "" },
            { tag: "another scheme", link: "https://cards?id=abc", message: "" },
            { tag: "malformed", link: "cardloom://ca rds?id=%zz", message: "" },
            { tag: "not a link", link: "just some words", message: "" },
            { tag: "empty", link: "", message: "" },
        ]
    }
    function test_linksThatOpenNothing(data) {
        const app = createTemporaryObject(appComponent, testCase)
        TestData.addCard("Some card", "")
        LinkHandler.handleDeepLink(data.link)
        if (data.message === "") {
            compare(messages.count, 0)
        } else {
            compare(messages.count, 1)
            compare(messages.signalArguments[0][0], data.message)
        }
        compare(cardOpened.count, 0)
        compare(tagOpened.count, 0)
        compare(Router.depth, 0)
        compare(TestData.cardCount(), 1)
    }
}
